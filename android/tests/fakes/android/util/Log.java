// A fake of the framework class for the activity's tests on a desktop JVM: the lines logged.
package android.util;

import java.util.ArrayList;
import java.util.List;

public final class Log {
    public static final List<String> lines = new ArrayList<String>();

    private Log() {}
    public static int w(String tag, String msg) { lines.add("W/" + tag + ": " + msg); return 0; }
}
