package android.content;

/** Desktop stand-in: the values of an insert or update, which the app refuses. */
public final class ContentValues {
    public ContentValues() {}
}
