package android.net;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Desktop stand-in: hierarchical URIs as the app builds and reads them. */
public abstract class Uri {
    private Uri() {}

    public abstract String getScheme();

    public abstract String getAuthority();

    public abstract String getPath();

    public abstract List<String> getPathSegments();

    public abstract String getEncodedQuery();

    public static Uri parse(String uriString) {
        java.net.URI parsed = java.net.URI.create(uriString);
        Builder builder = new Builder().scheme(parsed.getScheme()).authority(parsed.getAuthority());
        String path = parsed.getPath();
        if (path != null) {
            for (String segment : path.split("/")) {
                if (!segment.isEmpty()) builder.appendPath(segment);
            }
        }
        return builder.encodedQuery(parsed.getRawQuery()).build();
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof Uri && toString().equals(other.toString());
    }

    @Override
    public int hashCode() {
        return toString().hashCode();
    }

    public static final class Builder {
        private String scheme;
        private String authority;
        private final List<String> segments = new ArrayList<>();
        private String query;

        public Builder() {}

        public Builder encodedQuery(String query) {
            this.query = query;
            return this;
        }

        public Builder scheme(String scheme) {
            this.scheme = scheme;
            return this;
        }

        public Builder authority(String authority) {
            this.authority = authority;
            return this;
        }

        public Builder appendPath(String newSegment) {
            segments.add(newSegment);
            return this;
        }

        public Uri build() {
            return new Hierarchical(scheme, authority, new ArrayList<>(segments), query);
        }
    }

    private static final class Hierarchical extends Uri {
        private final String scheme;
        private final String authority;
        private final List<String> segments;
        private final String query;

        Hierarchical(String scheme, String authority, List<String> segments, String query) {
            this.scheme = scheme;
            this.authority = authority;
            this.segments = Collections.unmodifiableList(segments);
            this.query = query;
        }

        @Override
        public String getEncodedQuery() {
            return query;
        }

        @Override
        public String getScheme() {
            return scheme;
        }

        @Override
        public String getAuthority() {
            return authority;
        }

        @Override
        public String getPath() {
            StringBuilder path = new StringBuilder();
            for (String segment : segments) path.append('/').append(segment);
            return path.toString();
        }

        @Override
        public List<String> getPathSegments() {
            return segments;
        }

        @Override
        public String toString() {
            StringBuilder text = new StringBuilder();
            if (scheme != null) text.append(scheme).append(':');
            if (authority != null) text.append("//").append(authority);
            for (String segment : segments) text.append('/').append(encode(segment));
            if (query != null) text.append('?').append(query);
            return text.toString();
        }

        private static String encode(String segment) {
            try {
                return java.net.URLEncoder.encode(segment, "UTF-8").replace("+", "%20");
            } catch (java.io.UnsupportedEncodingException e) {
                throw new AssertionError(e);
            }
        }
    }
}
