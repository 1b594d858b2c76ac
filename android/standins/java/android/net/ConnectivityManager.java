package android.net;

/** Desktop stand-in: the connectivity service as the desktop device sets it up. */
public class ConnectivityManager {
    public static final int TYPE_MOBILE = 0;
    public static final int TYPE_WIFI = 1;

    private final NetworkInfo active;
    private final RuntimeException failure;

    private ConnectivityManager(NetworkInfo active, RuntimeException failure) {
        this.active = active;
        this.failure = failure;
    }

    public NetworkInfo getActiveNetworkInfo() {
        if (failure != null) throw failure;
        return active;
    }
}
