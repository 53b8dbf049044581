// A fake of the framework interface for the activity's tests on a desktop JVM.
package android.webkit;

public interface WebResourceRequest {
    android.net.Uri getUrl();
    String getMethod();
}
