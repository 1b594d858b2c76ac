package android.content;

/**
 * A stand-in that declares one member too new for the app, one the platform lacks, one whose
 * return type is not the platform's and one static where the platform's is not.
 */
public class Intent {
    public Intent() {}

    public void setAction(String action) {}

    public static Intent setType(String type) {
        return null;
    }

    public String getIdentifier() {
        return null;
    }

    public void openEverything() {}
}
