package com.addoninstaller;

import android.content.Context;
import java.io.File;

/** The app's private files folder, where its data lives. */
public final class AppFiles {
    private AppFiles() {}

    public static String filesDir(Context context) {
        if (context == null) throw new IllegalArgumentException("No context to ask");
        File dir = context.getFilesDir();
        if (dir == null) throw new IllegalStateException("The app has no files folder");
        return dir.getAbsolutePath();
    }
}
