package com.addoninstaller;

import android.content.Intent;

/** App code that calls a member added after the app's minimum level, and has a lambda. */
public final class UsesTooNew {
    private UsesTooNew() {}

    public static String identifierOf(Intent intent) {
        return intent.getIdentifier();
    }

    public static Runnable later(Intent intent) {
        return () -> intent.openEverything();
    }
}
