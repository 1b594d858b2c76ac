package android.content;

import java.io.File;

/** Desktop stand-in: the part of the platform's context the app uses. */
public abstract class Context {
    public abstract File getFilesDir();

    public abstract String getPackageName();

    public abstract void startActivity(Intent intent);
}
