package com.addoninstaller;

import android.app.Activity;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import java.io.File;

/** Hands an installed add-on file to the app that opens it (the host game). */
public final class ContentOpener {
    private ContentOpener() {}

    /**
     * Asks the platform to view the file at `path` with a read grant on a content URI of our
     * provider. Lets ActivityNotFoundException through when no installed app takes it, and
     * IllegalArgumentException when the path is not in the add-on folder.
     */
    public static void OpenContent(Context context, String path) {
        if (context == null) throw new IllegalArgumentException("No context to open from");
        File file = new File(path);
        Uri uri = AddonFileProvider.uriForFile(context, file);
        Intent intent = new Intent(Intent.ACTION_VIEW);
        intent.setDataAndType(uri, AddonFileProvider.mimeTypeOf(file.getName()));
        intent.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        if (!(context instanceof Activity)) intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        context.startActivity(intent);
    }
}
