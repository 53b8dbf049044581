// Compile-only: the members the activity uses, as the platform's API listing gives them (the
// API check holds them to it); the device has the real class.
package android.view;

public class View {
    public View(android.content.Context context) { throw new RuntimeException("Stub!"); }
}
