// Compile-only: the members the activity uses, as the platform's API listing gives them (the
// API check holds them to it); the device has the real class.
package android.util;

public final class Log {
    private Log() { throw new RuntimeException("Stub!"); }
    public static int w(String tag, String msg) { throw new RuntimeException("Stub!"); }
}
