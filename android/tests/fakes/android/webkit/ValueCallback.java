// The framework's type as the activity's tests on a desktop JVM see it.
package android.webkit;

public interface ValueCallback<T> {
    void onReceiveValue(T value);
}
