package com.addoninstaller.desktop;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.ContextWrapper;
import android.content.Intent;
import android.content.res.Configuration;
import android.content.res.Resources;
import android.net.ConnectivityManager;
import android.net.NetworkInfo;
import java.io.File;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The desktop's device: launches the app's activity over a plain folder, records the intents
 * it starts and answers them as the phone would. A view intent that no installed app takes
 * fails with ActivityNotFoundException; a chooser never fails (it shows its own empty list).
 * The device starts with one app installed, the host game, which views add-on archives, and
 * a browser for web links; its network is a connected Wi-Fi and its language English (US).
 */
public final class StandInDevice {
    private static final List<Intent> started = new ArrayList<>();
    private static final List<String[]> handlers = new ArrayList<>();
    private static RuntimeException nextFailure;
    private static String network;
    private static String languageTag;

    static {
        installHandler(Intent.ACTION_VIEW, "application/zip");
        installHandler(Intent.ACTION_VIEW, "web");
        defaultSettings();
    }

    private static void defaultSettings() {
        network = "wifi";
        languageTag = "en-US";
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
        lifecycle(activity, "onDestroy");
    }

    /** The user leaves the app (another app comes in front), and comes back. */
    public static synchronized void pause(Activity activity) throws Exception {
        lifecycle(activity, "onPause");
    }

    public static synchronized void resume(Activity activity) throws Exception {
        lifecycle(activity, "onResume");
    }

    private static void lifecycle(Activity activity, String callback) throws Exception {
        Method method = Activity.class.getDeclaredMethod(callback);
        method.setAccessible(true);
        method.invoke(activity);
    }

    /**
     * The network the connectivity service reports: "wifi", "mobile", "none" (no active
     * network), "connecting" (active, not yet connected), "denied" (the permission is
     * missing) or "absent" (no connectivity service).
     */
    public static synchronized void setNetwork(String state) {
        network = state;
    }

    /** The device's language, a BCP 47 tag; "" for a configuration without one. */
    public static synchronized void setLanguage(String tag) {
        languageTag = tag;
    }

    /**
     * An installed app that takes `action` for `mimeType` ("*" + "/*" takes any type, "web" a
     * link without a type).
     */
    public static synchronized void installHandler(String action, String mimeType) {
        handlers.add(new String[] {action, mimeType});
    }

    /** No app installed, nothing started, no failure waiting; the network and language as at start. */
    public static synchronized void reset() {
        started.clear();
        handlers.clear();
        nextFailure = null;
        defaultSettings();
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
            boolean type = handler[1].equals("*/*") || handler[1].equals(intent.getType())
                    || (handler[1].equals("web") && intent.getType() == null
                            && intent.getData() != null);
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
        public Resources getResources() {
            Configuration configuration = new Configuration();
            synchronized (StandInDevice.class) {
                configuration.locale =
                        languageTag.isEmpty() ? null : Locale.forLanguageTag(languageTag);
            }
            return hidden(Resources.class, new Class<?>[] {Configuration.class}, configuration);
        }

        @Override
        public Object getSystemService(String name) {
            if (!CONNECTIVITY_SERVICE.equals(name)) return null;
            String state;
            synchronized (StandInDevice.class) {
                state = network;
            }
            if (state.equals("absent")) return null;
            RuntimeException failure = state.equals("denied")
                    ? new SecurityException("ConnectivityService: Neither user nor current process "
                            + "has android.permission.ACCESS_NETWORK_STATE.")
                    : null;
            NetworkInfo info = null;
            if (state.equals("wifi") || state.equals("mobile") || state.equals("connecting")) {
                int type = state.equals("mobile") ? ConnectivityManager.TYPE_MOBILE
                                                  : ConnectivityManager.TYPE_WIFI;
                info = hidden(NetworkInfo.class, new Class<?>[] {int.class, boolean.class}, type,
                        !state.equals("connecting"));
            }
            return hidden(ConnectivityManager.class,
                    new Class<?>[] {NetworkInfo.class, RuntimeException.class}, info, failure);
        }

        @Override
        public void startActivity(Intent intent) {
            start(intent);
        }
    }

    // The platform makes these itself; the app never can.
    private static <T> T hidden(Class<T> type, Class<?>[] parameters, Object... arguments) {
        try {
            Constructor<T> constructor = type.getDeclaredConstructor(parameters);
            constructor.setAccessible(true);
            return constructor.newInstance(arguments);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("The stand-in " + type.getName() + " changed", e);
        }
    }
}
