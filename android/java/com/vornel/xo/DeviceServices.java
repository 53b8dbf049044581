// What the page asks of the device (window.VornelDevice): its language, opening a link, and
// leaving the game.
package com.vornel.xo;

import android.webkit.JavascriptInterface;

import java.util.Locale;

public class DeviceServices {
    private final GameActivity activity;

    public DeviceServices(GameActivity activity) {
        this.activity = activity;
    }

    /** The device's language by its English name ("English", "French", ...). */
    @JavascriptInterface
    public String language() {
        return Locale.getDefault().getDisplayLanguage(Locale.ENGLISH);
    }

    @JavascriptInterface
    public void openLink(final String url) {
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                activity.viewLink(url);
            }
        });
    }

    /** The game's exit: the activity goes, as a phone game's does. */
    @JavascriptInterface
    public void exit() {
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                activity.finish();
            }
        });
    }
}
