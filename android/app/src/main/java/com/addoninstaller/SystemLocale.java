package com.addoninstaller;

import android.content.Context;
import java.util.Locale;

/** The language the user set for the device, as the app's configuration carries it. */
public final class SystemLocale {
    private SystemLocale() {}

    /** A BCP 47 tag such as "ru-RU"; "" when the configuration names none. */
    public static String of(Context context) {
        if (context == null) throw new IllegalArgumentException("No context to ask");
        Locale locale = context.getResources().getConfiguration().locale;
        return locale == null ? "" : locale.toLanguageTag();
    }
}
