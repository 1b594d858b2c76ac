package com.addoninstaller;

import android.content.Intent;

/** App code that calls a member added after the app's minimum level. */
public final class UsesTooNew {
    private UsesTooNew() {}

    public static String identifierOf(Intent intent) {
        return intent.getIdentifier();
    }
}
