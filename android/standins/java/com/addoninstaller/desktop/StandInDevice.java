package com.addoninstaller.desktop;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.ContextWrapper;
import android.content.Intent;
import java.io.File;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;

/**
 * The desktop's device: launches the app's activity over a plain folder, records the intents
 * it starts and answers them as the phone would. A view intent that no installed app takes
 * fails with ActivityNotFoundException; a chooser never fails (it shows its own empty list).
 * The device starts with one app installed, the host game, which views add-on archives.
 */
public final class StandInDevice {
    private static final List<Intent> started = new ArrayList<>();
    private static final List<String[]> handlers = new ArrayList<>();
    private static RuntimeException nextFailure;

    static {
        installHandler(Intent.ACTION_VIEW, "application/zip");
    }

    private StandInDevice() {}

    public static synchronized Activity launch(String activityClass, String filesDir,
            String packageName) throws Exception {
        Activity activity = (Activity) Class.forName(activityClass).getDeclaredConstructor()
                .newInstance();
        Field base = ContextWrapper.class.getDeclaredField("mBase");
        base.setAccessible(true);
        base.set(activity, new DeviceContext(new File(filesDir), packageName));
        Method onCreate = Activity.class.getDeclaredMethod("onCreate", android.os.Bundle.class);
        onCreate.setAccessible(true);
        onCreate.invoke(activity, (Object) null);
        return activity;
    }

    public static synchronized void finish(Activity activity) throws Exception {
        Method onDestroy = Activity.class.getDeclaredMethod("onDestroy");
        onDestroy.setAccessible(true);
        onDestroy.invoke(activity);
    }

    /** An installed app that takes `action` for `mimeType` ("*" + "/*" takes any type). */
    public static synchronized void installHandler(String action, String mimeType) {
        handlers.add(new String[] {action, mimeType});
    }

    /** No app installed, nothing started, no failure waiting. */
    public static synchronized void reset() {
        started.clear();
        handlers.clear();
        nextFailure = null;
    }

    /** The next start fails with a new `exceptionClass(message)`. */
    public static synchronized void failNextStart(String exceptionClass, String message)
            throws Exception {
        nextFailure = (RuntimeException) Class.forName(exceptionClass)
                .getConstructor(String.class).newInstance(message);
    }

    public static synchronized Integer startedCount() {
        return started.size();
    }

    public static synchronized Intent lastStarted() {
        return started.isEmpty() ? null : started.get(started.size() - 1);
    }

    static synchronized void start(Intent intent) {
        if (nextFailure != null) {
            RuntimeException failure = nextFailure;
            nextFailure = null;
            throw failure;
        }
        started.add(intent);
        if (Intent.ACTION_CHOOSER.equals(intent.getAction())) {
            System.out.println("stand-in device: chooser for " + intent.getParcelableExtra(Intent.EXTRA_INTENT));
            return;
        }
        for (String[] handler : handlers) {
            boolean action = handler[0].equals(intent.getAction());
            boolean type = handler[1].equals("*/*") || handler[1].equals(intent.getType());
            if (action && type) {
                System.out.println("stand-in device: started " + intent);
                return;
            }
        }
        started.remove(started.size() - 1);
        throw new ActivityNotFoundException("No Activity found to handle " + intent);
    }

    private static final class DeviceContext extends Context {
        private final File filesDir;
        private final String packageName;

        DeviceContext(File filesDir, String packageName) {
            this.filesDir = filesDir;
            this.packageName = packageName;
        }

        @Override
        public File getFilesDir() {
            return filesDir;
        }

        @Override
        public String getPackageName() {
            return packageName;
        }

        @Override
        public void startActivity(Intent intent) {
            start(intent);
        }
    }
}
