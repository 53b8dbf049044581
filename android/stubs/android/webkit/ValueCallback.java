// Compile-only: the members the activity uses, as the platform's API listing gives them (the
// API check holds them to it); the device has the real class.
package android.webkit;

public interface ValueCallback<T> {
    void onReceiveValue(T value);
}
