package android.content;

import android.content.res.Resources;
import java.io.File;

/** Desktop stand-in: the part of the platform's context the app uses. */
public abstract class Context {
    public static final String CONNECTIVITY_SERVICE = "connectivity";

    public abstract File getFilesDir();

    public abstract String getPackageName();

    public abstract Resources getResources();

    public abstract Object getSystemService(String name);

    public abstract void startActivity(Intent intent);
}
