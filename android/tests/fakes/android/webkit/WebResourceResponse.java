// A fake of the framework class for the activity's tests on a desktop JVM: what was answered.
package android.webkit;

public class WebResourceResponse {
    public final String mimeType, encoding, reasonPhrase;
    public final int statusCode;
    public final java.util.Map<String, String> headers;
    public final java.io.InputStream data;

    public WebResourceResponse(String mimeType, String encoding, int statusCode, String reasonPhrase,
                               java.util.Map<String, String> responseHeaders, java.io.InputStream data) {
        this.mimeType = mimeType;
        this.encoding = encoding;
        this.statusCode = statusCode;
        this.reasonPhrase = reasonPhrase;
        this.headers = responseHeaders;
        this.data = data;
    }
}
