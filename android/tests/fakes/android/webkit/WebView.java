// A fake of the framework class for the activity's tests on a desktop JVM: what the activity
// set up, loaded and ran in the page.
package android.webkit;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public class WebView extends android.view.View {
    public final WebSettings settings = new WebSettings();
    public WebViewClient client;
    public final Map<String, Object> interfaces = new LinkedHashMap<String, Object>();
    public final List<String> loaded = new ArrayList<String>();
    public final List<String> scripts = new ArrayList<String>();
    public final List<String> calls = new ArrayList<String>();

    public WebView(android.content.Context context) { super(context); }
    public WebSettings getSettings() { return settings; }
    public void setWebViewClient(WebViewClient client) { this.client = client; }
    public void addJavascriptInterface(Object object, String name) { interfaces.put(name, object); }
    public void loadUrl(String url) { loaded.add(url); }
    public void evaluateJavascript(String script, ValueCallback<String> resultCallback) {
        scripts.add(script);
        calls.add("script");
    }
    public void onPause() { calls.add("onPause"); }
    public void onResume() { calls.add("onResume"); }
    public void destroy() { calls.add("destroy"); }
}
