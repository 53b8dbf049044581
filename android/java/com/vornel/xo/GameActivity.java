// The game's one activity: a WebView showing the page bundled in the APK. The page runs the
// game as on Android: the back key, pause and resume reach it through its script, the share
// sheet through the bridge (JavaBridge), and links, the device's language and leaving the game
// through DeviceServices.
package com.vornel.xo;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import android.webkit.WebSettings;
import android.webkit.WebView;

public class GameActivity extends Activity {
    /** The running activity, as the game's share asks for it through the bridge. */
    public static Activity currentActivity;

    // The page's own entry points; a page still loading has no window.vornel yet.
    static final String PAGE_HIDDEN = "window.vornel&&window.vornel.pageHidden&&window.vornel.pageHidden()";
    static final String PAGE_SHOWN = "window.vornel&&window.vornel.pageShown&&window.vornel.pageShown()";
    static final String BACK_KEY = "window.vornel&&window.vornel.backKey&&window.vornel.backKey()";

    private WebView web;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        currentActivity = this;
        web = new WebView(this);
        WebSettings settings = web.getSettings();
        settings.setJavaScriptEnabled(true);
        // localStorage and IndexedDB keep the game's settings and tallies.
        settings.setDomStorageEnabled(true);
        settings.setAllowFileAccess(false);
        settings.setAllowContentAccess(false);
        final Activity self = this;
        web.setWebViewClient(new PageServer(getAssets(), new PageServer.LinkOpener() {
            @Override
            public void openLink(String url) {
                viewLink(url);
            }
        }));
        web.addJavascriptInterface(new JavaBridge(this, new JavaBridge.Starter() {
            @Override
            public void start(final Intent intent) {
                self.runOnUiThread(new Runnable() {
                    @Override
                    public void run() {
                        launch(intent);
                    }
                });
            }
        }), "VornelBridge");
        web.addJavascriptInterface(new DeviceServices(this), "VornelDevice");
        setContentView(web);
        web.loadUrl(PageServer.START_URL);
    }

    @Override
    protected void onPause() {
        // The page first, while it still runs: its sound stops and its game time stands still.
        web.evaluateJavascript(PAGE_HIDDEN, null);
        web.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        web.onResume();
        web.evaluateJavascript(PAGE_SHOWN, null);
    }

    @Override
    public void onBackPressed() {
        // The game decides what the back key does; it never closes the activity by itself.
        web.evaluateJavascript(BACK_KEY, null);
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        web.destroy();
        super.onDestroy();
    }

    /** Opens a web link in the device's handler for it; other schemes are not the game's. */
    void viewLink(String url) {
        Uri uri = url == null || url.length() > JavaBridge.MAX_TEXT ? null : Uri.parse(url);
        String scheme = uri == null ? null : uri.getScheme();
        if (!"https".equals(scheme) && !"http".equals(scheme)) {
            Log.w(JavaBridge.TAG, "link refused: " + JavaBridge.printable(url));
            return;
        }
        launch(new Intent(Intent.ACTION_VIEW, uri));
    }

    void launch(Intent intent) {
        try {
            startActivity(intent);
        } catch (ActivityNotFoundException e) {
            Log.w(JavaBridge.TAG, "nothing on this device handles " + intent.getAction());
        }
    }
}
