package com.addoninstaller;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.content.Context;
import android.content.pm.ProviderInfo;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;
import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.util.List;

/**
 * Serves the installed add-on files, read-only, as content://PACKAGE.addons/addons/NAME.
 * Only files inside the data directory's add-on folder are served (res/xml/addon_paths.xml
 * names the same folder); a path that leaves it, or a request to write, is refused.
 */
public final class AddonFileProvider extends ContentProvider {
    public static final String FOLDER = "addons";
    private static final String[] COLUMNS = {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE};

    public static String authorityOf(Context context) {
        return context.getPackageName() + "." + FOLDER;
    }

    /** The content URI of `file`; IllegalArgumentException when it is not an add-on file. */
    public static Uri uriForFile(Context context, File file) {
        File root = canonical(new File(context.getFilesDir(), FOLDER));
        String rootPath = root.getPath() + File.separator;
        String path = canonical(file).getPath();
        if (!path.startsWith(rootPath)) {
            throw new IllegalArgumentException("Not in the add-on folder: " + file);
        }
        Uri.Builder builder =
                new Uri.Builder().scheme("content").authority(authorityOf(context)).appendPath(FOLDER);
        for (String segment : path.substring(rootPath.length()).split("/")) {
            builder.appendPath(segment);
        }
        return builder.build();
    }

    public static String mimeTypeOf(String name) {
        return name.toLowerCase(java.util.Locale.ROOT).endsWith(".zip") ? "application/zip"
                                                                         : "application/octet-stream";
    }

    @Override
    public void attachInfo(Context context, ProviderInfo info) {
        if (info.exported) throw new SecurityException("The add-on provider must not be exported");
        if (!info.grantUriPermissions) {
            throw new SecurityException("The add-on provider must grant URI permissions");
        }
        super.attachInfo(context, info);
    }

    @Override
    public boolean onCreate() {
        return true;
    }

    @Override
    public String getType(Uri uri) {
        List<String> segments = uri.getPathSegments();
        return segments.isEmpty() ? null : mimeTypeOf(segments.get(segments.size() - 1));
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] selectionArgs,
            String sortOrder) {
        File file = fileOf(uri);
        String[] columns = projection == null ? COLUMNS : projection;
        Object[] row = new Object[columns.length];
        for (int i = 0; i < columns.length; i++) {
            if (OpenableColumns.DISPLAY_NAME.equals(columns[i])) {
                row[i] = file.getName();
            } else if (OpenableColumns.SIZE.equals(columns[i])) {
                row[i] = file.length();
            }
        }
        MatrixCursor cursor = new MatrixCursor(columns);
        if (file.isFile()) cursor.addRow(row);
        return cursor;
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) {
            throw new SecurityException("Add-on files are read-only (mode \"" + mode + "\")");
        }
        return ParcelFileDescriptor.open(fileOf(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        throw new UnsupportedOperationException("Add-on files are read-only");
    }

    @Override
    public int delete(Uri uri, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("Add-on files are read-only");
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("Add-on files are read-only");
    }

    private File fileOf(Uri uri) {
        Context context = getContext();
        List<String> segments = uri.getPathSegments();
        if (!authorityOf(context).equals(uri.getAuthority()) || segments.size() < 2
                || !FOLDER.equals(segments.get(0))) {
            throw new SecurityException("Not an add-on URI: " + uri);
        }
        File root = canonical(new File(context.getFilesDir(), FOLDER));
        File file = root;
        for (String segment : segments.subList(1, segments.size())) {
            file = new File(file, segment);
        }
        file = canonical(file);
        if (!file.getPath().startsWith(root.getPath() + File.separator)) {
            throw new SecurityException("Not in the add-on folder: " + uri);
        }
        return file;
    }

    private static File canonical(File file) {
        try {
            return file.getCanonicalFile();
        } catch (IOException e) {
            throw new IllegalArgumentException("Cannot resolve " + file, e);
        }
    }
}
