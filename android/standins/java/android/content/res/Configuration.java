package android.content.res;

import java.util.Locale;

/** Desktop stand-in: the device configuration the app runs under. */
public final class Configuration {
    public Locale locale;

    public Configuration() {}
}
