package android.content.res;

/** Desktop stand-in: the app's resources, of which the app reads the configuration. */
public class Resources {
    private final Configuration configuration;

    private Resources(Configuration configuration) {
        this.configuration = configuration;
    }

    public Configuration getConfiguration() {
        return configuration;
    }
}
