package android.os;

/** Desktop stand-in: the marker of values an intent can carry. */
public interface Parcelable {}
