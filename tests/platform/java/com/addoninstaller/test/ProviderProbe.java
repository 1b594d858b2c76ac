package com.addoninstaller.test;

import android.content.Context;
import android.content.pm.ProviderInfo;
import android.database.Cursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;
import com.addoninstaller.AddonFileProvider;

/** Drives the app's file provider as the platform would, for the tests. */
public final class ProviderProbe {
    private ProviderProbe() {}

    public static AddonFileProvider attach(Context context, String exported, String grants) {
        ProviderInfo info = new ProviderInfo();
        info.authority = AddonFileProvider.authorityOf(context);
        info.exported = Boolean.parseBoolean(exported);
        info.grantUriPermissions = Boolean.parseBoolean(grants);
        AddonFileProvider provider = new AddonFileProvider();
        provider.attachInfo(context, info);
        return provider;
    }

    /** The size of the file behind `uri` as its opened descriptor reports it. */
    public static Long openedSize(AddonFileProvider provider, String uri, String mode)
            throws Exception {
        ParcelFileDescriptor descriptor = provider.openFile(Uri.parse(uri), mode);
        try {
            return descriptor.getStatSize();
        } finally {
            descriptor.close();
        }
    }

    /** "name size" of the one row the provider answers, or "no rows". */
    public static String queried(AddonFileProvider provider, String uri) {
        Cursor cursor = provider.query(Uri.parse(uri), null, null, null, null);
        try {
            if (!cursor.moveToFirst()) return "no rows";
            return cursor.getString(cursor.getColumnIndex(OpenableColumns.DISPLAY_NAME)) + " "
                    + cursor.getLong(cursor.getColumnIndex(OpenableColumns.SIZE));
        } finally {
            cursor.close();
        }
    }
}
