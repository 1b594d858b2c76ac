package com.addoninstaller;

import android.content.Context;
import android.net.ConnectivityManager;
import android.net.NetworkInfo;

/**
 * Whether the device has a way out, from the connectivity service. The call of the lowest
 * level the app supports: the active network's info, connected or not.
 */
public final class NetworkState {
    public static final String NONE = "none";
    public static final String CARRIER = "carrier";
    public static final String LOCAL = "local";

    private NetworkState() {}

    /** NONE, CARRIER or LOCAL; SecurityException without ACCESS_NETWORK_STATE. */
    public static String of(Context context) {
        if (context == null) throw new IllegalArgumentException("No context to ask");
        ConnectivityManager manager =
                (ConnectivityManager) context.getSystemService(Context.CONNECTIVITY_SERVICE);
        if (manager == null) return NONE;
        NetworkInfo info = manager.getActiveNetworkInfo();
        if (info == null || !info.isConnected()) return NONE;
        return info.getType() == ConnectivityManager.TYPE_MOBILE ? CARRIER : LOCAL;
    }
}
