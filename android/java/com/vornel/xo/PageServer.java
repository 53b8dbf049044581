// Serves the page bundled in the APK's assets at https://appassets.androidplatform.net/assets/,
// a secure address of its own (file:// could neither fetch the wasm nor keep the page's storage),
// and sends every other navigation to the device's handler for links.
package com.vornel.xo;

import android.content.res.AssetManager;
import android.net.Uri;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;

public class PageServer extends WebViewClient {
    public static final String HOST = "appassets.androidplatform.net";
    public static final String PREFIX = "/assets/";
    public static final String START_URL = "https://" + HOST + PREFIX + "index.html";

    /** Opens links outside the page; the activity's is ACTION_VIEW. */
    public interface LinkOpener {
        void openLink(String url);
    }

    private final AssetManager assets;
    private final LinkOpener links;

    public PageServer(AssetManager assets, LinkOpener links) {
        this.assets = assets;
        this.links = links;
    }

    @Override
    public WebResourceResponse shouldInterceptRequest(WebView view, WebResourceRequest request) {
        Uri url = request.getUrl();
        if (!isPageAddress(url)) return null;  // not ours: the WebView's own business
        String asset = assetPath(url.getPath());
        if (asset == null || !"GET".equals(request.getMethod())) return notFound();
        InputStream in;
        try {
            // Streams the entry, inflating it if it is stored compressed.
            in = assets.open(asset);
        } catch (IOException e) {
            return notFound();
        }
        String type = mimeType(asset);
        Map<String, String> headers = new HashMap<String, String>();
        headers.put("Cache-Control", "no-cache");
        return new WebResourceResponse(type, type.startsWith("text/") ? "utf-8" : null, 200, "OK",
                                       headers, in);
    }

    @Override
    public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
        Uri url = request.getUrl();
        if (isPageAddress(url)) return false;
        links.openLink(url.toString());
        return true;
    }

    static boolean isPageAddress(Uri url) {
        return url != null && "https".equals(url.getScheme()) && HOST.equals(url.getHost());
    }

    /**
     * The asset a request's (decoded) path names, or null when it names none: outside /assets/,
     * a folder, or a path that steps out of the folder or is not plain.
     */
    static String assetPath(String path) {
        if (path == null || !path.startsWith(PREFIX)) return null;
        String rest = path.substring(PREFIX.length());
        if (rest.isEmpty() || rest.length() > 200) return null;
        for (String part : rest.split("/", -1)) {
            if (part.isEmpty() || part.equals(".") || part.equals("..")) return null;
        }
        for (int i = 0; i < rest.length(); i++) {
            char c = rest.charAt(i);
            boolean plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                            || c == '.' || c == '-' || c == '_' || c == '/';
            if (!plain) return null;
        }
        return rest;
    }

    /** The page's file types; the wasm must be application/wasm for the browser to stream it. */
    static String mimeType(String name) {
        int dot = name.lastIndexOf('.');
        String ext = dot < 0 ? "" : name.substring(dot + 1).toLowerCase(Locale.ROOT);
        switch (ext) {
            case "html": return "text/html";
            case "js": return "text/javascript";
            case "css": return "text/css";
            case "wasm": return "application/wasm";
            case "json": return "application/json";
            case "webmanifest": return "application/manifest+json";
            case "png": return "image/png";
            case "svg": return "image/svg+xml";
            case "ico": return "image/x-icon";
            default: return "application/octet-stream";
        }
    }

    private static WebResourceResponse notFound() {
        Map<String, String> headers = new HashMap<String, String>();
        return new WebResourceResponse("text/plain", "utf-8", 404, "Not Found", headers,
                                       new ByteArrayInputStream(new byte[0]));
    }
}
