// A fake of the framework class for the activity's tests on a desktop JVM.
package android.content;

import java.util.HashMap;
import java.util.Map;

public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

    public String action;
    public String type;
    public android.net.Uri data;
    public final Map<String, Object> extras = new HashMap<String, Object>();

    public Intent() {}
    public Intent(String action, android.net.Uri uri) { this.action = action; this.data = uri; }
    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent(ACTION_CHOOSER, null);
        chooser.extras.put(EXTRA_INTENT, target);
        chooser.extras.put(EXTRA_TITLE, title);
        return chooser;
    }
    public Intent setAction(String action) { this.action = action; return this; }
    public Intent setType(String type) { this.type = type; return this; }
    public Intent putExtra(String name, String value) { extras.put(name, value); return this; }
    public String getAction() { return action; }
}
