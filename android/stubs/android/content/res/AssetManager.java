// Compile-only: the members the activity uses, as the platform's API listing gives them (the
// API check holds them to it); the device has the real class.
package android.content.res;

public final class AssetManager {
    private AssetManager() { throw new RuntimeException("Stub!"); }
    public java.io.InputStream open(String fileName) throws java.io.IOException { throw new RuntimeException("Stub!"); }
}
