package com.addoninstaller;

import android.os.Bundle;
import org.libsdl.app.SDLActivity;

/** The app's one activity; native code reaches the running one through currentActivity. */
public class AppActivity extends SDLActivity {
    public static volatile AppActivity currentActivity;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        currentActivity = this;
    }

    @Override
    protected void onPause() {
        AppLifecycle.paused();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        AppLifecycle.resumed();
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }
}
