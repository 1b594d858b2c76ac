package android.content;

import android.content.res.Resources;
import java.io.File;

/** Desktop stand-in: forwards to its base context, as the platform's does. */
public class ContextWrapper extends Context {
    private Context mBase;

    public ContextWrapper(Context base) {
        mBase = base;
    }

    public Context getBaseContext() {
        return mBase;
    }

    @Override
    public File getFilesDir() {
        return base().getFilesDir();
    }

    @Override
    public String getPackageName() {
        return base().getPackageName();
    }

    @Override
    public Resources getResources() {
        return base().getResources();
    }

    @Override
    public Object getSystemService(String name) {
        return base().getSystemService(name);
    }

    @Override
    public void startActivity(Intent intent) {
        base().startActivity(intent);
    }

    private Context base() {
        if (mBase == null) throw new IllegalStateException("Base context not attached");
        return mBase;
    }
}
