// A fake of the framework class for the activity's tests on a desktop JVM, on java.net.URI.
package android.net;

public abstract class Uri {
    public static Uri parse(final String uriString) {
        final java.net.URI u;
        try {
            u = new java.net.URI(uriString);
        } catch (java.net.URISyntaxException e) {
            // The device's parse never fails either; it answers nulls for what it cannot read.
            return new Uri() {
                public String getScheme() { return null; }
                public String getHost() { return null; }
                public String getPath() { return null; }
                public String toString() { return uriString; }
            };
        }
        return new Uri() {
            public String getScheme() { return u.getScheme(); }
            public String getHost() { return u.getHost(); }
            public String getPath() { return u.getPath(); }
            public String toString() { return uriString; }
        };
    }
    public abstract String getScheme();
    public abstract String getHost();
    public abstract String getPath();
    public abstract String toString();
}
