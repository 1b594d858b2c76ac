package android.content.pm;

/** Desktop stand-in: what the manifest says of a content provider. */
public final class ProviderInfo {
    public String authority;
    public boolean exported;
    public boolean grantUriPermissions;

    public ProviderInfo() {}
}
