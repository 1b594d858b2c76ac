package org.libsdl.app;

import android.app.Activity;

/**
 * Desktop stand-in for the media library's activity, which its own release supplies on the
 * phone build.
 */
public class SDLActivity extends Activity {
    public SDLActivity() {}
}
