package android.net;

/** Desktop stand-in: one network's type and state. */
public class NetworkInfo {
    private final int type;
    private final boolean connected;

    private NetworkInfo(int type, boolean connected) {
        this.type = type;
        this.connected = connected;
    }

    public int getType() {
        return type;
    }

    public boolean isConnected() {
        return connected;
    }
}
