package android.provider;

/** Desktop stand-in: the columns every openable content answers. */
public interface OpenableColumns {
    String DISPLAY_NAME = "_display_name";
    String SIZE = "_size";
}
