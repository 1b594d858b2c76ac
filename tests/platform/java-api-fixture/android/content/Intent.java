package android.content;

/** A stand-in that declares one member too new for the app and one the platform lacks. */
public class Intent {
    public Intent() {}

    public String getIdentifier() {
        return null;
    }

    public void openEverything() {}
}
