// The Android bridge as the page sees it (window.VornelBridge): Java classes taken by name,
// objects made, methods called and static fields read. It answers only what the game's share
// sheet needs and refuses everything else with a log line; whatever the page sends is checked
// first, as any input from outside the app would be.
//
// Values travel as text tokens: "s" and percent-encoded UTF-8 (a text), "o" and a handle number
// (an object; answers add "@" and its class), "i" and a decimal (an integer), "b1"/"b0", "n"
// (nothing); arguments are separated by commas. A refusal answers "!".
package com.vornel.xo;

import android.app.Activity;
import android.content.Intent;
import android.util.Log;
import android.webkit.JavascriptInterface;

import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public class JavaBridge {
    static final String TAG = "VornelXO";
    static final String REFUSED = "!";
    static final String INTENT = "android.content.Intent";
    static final String ACTIVITY = "com.vornel.xo.GameActivity";
    static final String SHARE_TYPE = "text/plain";
    // A share is a link, a chooser's title a line: anything longer is not the game's.
    static final int MAX_TEXT = 2048;
    static final int MAX_ARGS = 4;
    // Each share makes two objects; older handles are let go past this many.
    static final int MAX_HANDLES = 32;

    /** Starts an activity for the bridge, on the activity's own thread. */
    public interface Starter {
        void start(Intent intent);
    }

    private final Activity activity;
    private final Starter starter;
    private final Map<Integer, Object> handles = new LinkedHashMap<Integer, Object>() {
        @Override
        protected boolean removeEldestEntry(Map.Entry<Integer, Object> eldest) {
            return size() > MAX_HANDLES;
        }
    };
    // The chooser intents the bridge made: the only ones it starts.
    private final Map<Integer, Boolean> choosers = new LinkedHashMap<Integer, Boolean>() {
        @Override
        protected boolean removeEldestEntry(Map.Entry<Integer, Boolean> eldest) {
            return size() > MAX_HANDLES;
        }
    };
    private int nextHandle = 1;
    private int activityHandle = 0;

    public JavaBridge(Activity activity, Starter starter) {
        this.activity = activity;
        this.starter = starter;
    }

    @JavascriptInterface
    public synchronized String findClass(String name) {
        if (INTENT.equals(name) || ACTIVITY.equals(name)) return "n";
        return refuse("class " + name);
    }

    @JavascriptInterface
    public synchronized String newObject(String className, String args) {
        List<Object> values = decode(args);
        if (INTENT.equals(className) && values != null && values.isEmpty()) {
            return answer(new Intent());
        }
        return refuse("new " + className);
    }

    @JavascriptInterface
    public synchronized String call(String target, String method, String args) {
        Object object = lookUp(target);
        List<Object> values = decode(args);
        if (object == null || values == null) return refuse("call " + method + " on " + target);
        if (object instanceof Intent && !isChooser(target)) {
            // The setters hand back their intent, as Android's do: the same handle.
            Intent intent = (Intent) object;
            String self = token(handleId(target));
            if ("setAction".equals(method) && values.size() == 1
                && Intent.ACTION_SEND.equals(values.get(0))) {
                intent.setAction(Intent.ACTION_SEND);
                return self;
            }
            if ("putExtra".equals(method) && values.size() == 2
                && Intent.EXTRA_TEXT.equals(values.get(0)) && values.get(1) instanceof String) {
                intent.putExtra(Intent.EXTRA_TEXT, (String) values.get(1));
                return self;
            }
            if ("setType".equals(method) && values.size() == 1 && SHARE_TYPE.equals(values.get(0))) {
                intent.setType(SHARE_TYPE);
                return self;
            }
        }
        if (object == activity && "startActivity".equals(method) && values.size() == 1
            && values.get(0) instanceof Handle && choosers.containsKey(((Handle) values.get(0)).id)) {
            Object chooser = handles.get(((Handle) values.get(0)).id);
            if (chooser instanceof Intent) {
                starter.start((Intent) chooser);
                return "n";
            }
        }
        return refuse("call " + method + " on " + className(object));
    }

    @JavascriptInterface
    public synchronized String callStatic(String className, String method, String args) {
        List<Object> values = decode(args);
        if (INTENT.equals(className) && "createChooser".equals(method) && values != null
            && values.size() == 2 && values.get(0) instanceof Handle
            && values.get(1) instanceof String) {
            int id = ((Handle) values.get(0)).id;
            Object intent = handles.get(id);
            if (intent instanceof Intent && !choosers.containsKey(id)) {
                Intent chooser = Intent.createChooser((Intent) intent, (String) values.get(1));
                int chooserId = keep(chooser);
                choosers.put(chooserId, Boolean.TRUE);
                return token(chooserId);
            }
        }
        return refuse("static " + className + "." + method);
    }

    @JavascriptInterface
    public synchronized String getStatic(String className, String field) {
        if (INTENT.equals(className) && "ACTION_SEND".equals(field)) {
            return "s" + encodeText(Intent.ACTION_SEND);
        }
        if (INTENT.equals(className) && "EXTRA_TEXT".equals(field)) {
            return "s" + encodeText(Intent.EXTRA_TEXT);
        }
        if (ACTIVITY.equals(className) && "currentActivity".equals(field)) {
            if (activityHandle == 0 || handles.get(activityHandle) != activity) {
                activityHandle = keep(activity);
            }
            return token(activityHandle);
        }
        return refuse("field " + className + "." + field);
    }

    private String answer(Object object) {
        return token(keep(object));
    }

    private int keep(Object object) {
        int id = nextHandle++;
        handles.put(id, object);
        return id;
    }

    private String token(int id) {
        return "o" + id + "@" + handles.get(id).getClass().getName();
    }

    private boolean isChooser(String token) {
        Integer id = handleId(token);
        return id != null && choosers.containsKey(id);
    }

    private Object lookUp(String token) {
        Integer id = handleId(token);
        return id == null ? null : handles.get(id);
    }

    private static String className(Object object) {
        return object == null ? "nothing" : object.getClass().getName();
    }

    private String refuse(String what) {
        Log.w(TAG, "bridge refused: " + printable(what));
        return REFUSED;
    }

    /** What the page sent, cut short and with anything unprintable replaced, for the log. */
    static String printable(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length() && out.length() < 120; i++) {
            char c = text.charAt(i);
            out.append(c >= 0x20 && c < 0x7f ? c : '?');
        }
        return out.toString();
    }

    /** A handle sent as an argument. */
    static final class Handle {
        final int id;

        Handle(int id) {
            this.id = id;
        }
    }

    static Integer handleId(String token) {
        if (token == null || token.length() < 2 || token.charAt(0) != 'o') return null;
        return number(token.substring(1));
    }

    /** A positive decimal that fits an int, with no sign or leading zero; else null. */
    static Integer number(String digits) {
        if (digits.isEmpty() || digits.length() > 9 || digits.charAt(0) == '0') return null;
        int value = 0;
        for (int i = 0; i < digits.length(); i++) {
            char c = digits.charAt(i);
            if (c < '0' || c > '9') return null;
            value = value * 10 + (c - '0');
        }
        return value;
    }

    /** The arguments: texts as String, handles as Handle, integers, truth values, null; or null
     *  when anything in them is malformed. */
    static List<Object> decode(String args) {
        List<Object> values = new ArrayList<Object>();
        if (args == null) return null;
        if (args.isEmpty()) return values;
        String[] tokens = args.split(",", -1);
        if (tokens.length > MAX_ARGS) return null;
        for (String token : tokens) {
            if (token.isEmpty()) return null;
            char kind = token.charAt(0);
            String rest = token.substring(1);
            if (kind == 's') {
                String text = decodeText(rest);
                if (text == null) return null;
                values.add(text);
            } else if (kind == 'o') {
                Integer id = number(rest);
                if (id == null) return null;
                values.add(new Handle(id));
            } else if (kind == 'i') {
                boolean negative = rest.startsWith("-");
                Integer n = rest.equals("0") ? Integer.valueOf(0) : number(negative ? rest.substring(1) : rest);
                if (n == null) return null;
                values.add(negative ? -n : n);
            } else if (kind == 'b' && (rest.equals("0") || rest.equals("1"))) {
                values.add(rest.equals("1"));
            } else if (kind == 'n' && rest.isEmpty()) {
                values.add(null);
            } else {
                return null;
            }
        }
        return values;
    }

    private static boolean unreserved(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '-' || c == '.' || c == '_' || c == '~';
    }

    /** Percent-encoded UTF-8 to text; null for a stray character, a broken escape, bytes that
     *  are not UTF-8, or a text longer than MAX_TEXT. */
    static String decodeText(String encoded) {
        if (encoded.length() > MAX_TEXT * 9) return null;
        byte[] bytes = new byte[encoded.length()];
        int n = 0;
        for (int i = 0; i < encoded.length(); i++) {
            char c = encoded.charAt(i);
            if (c == '%') {
                if (i + 2 >= encoded.length()) return null;
                int hi = hexDigit(encoded.charAt(i + 1));
                int lo = hexDigit(encoded.charAt(i + 2));
                if (hi < 0 || lo < 0) return null;
                bytes[n++] = (byte) (hi * 16 + lo);
                i += 2;
            } else if (unreserved(c)) {
                bytes[n++] = (byte) c;
            } else {
                return null;
            }
        }
        try {
            CharBuffer text = Charset.forName("UTF-8").newDecoder().decode(ByteBuffer.wrap(bytes, 0, n));
            return text.length() > MAX_TEXT ? null : text.toString();
        } catch (CharacterCodingException e) {
            return null;
        }
    }

    private static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    static String encodeText(String text) {
        byte[] bytes = text.getBytes(Charset.forName("UTF-8"));
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) {
            char c = (char) (b & 0xff);
            if (c < 0x80 && unreserved(c)) {
                out.append(c);
            } else {
                out.append('%').append(Character.forDigit((b >> 4) & 0xf, 16))
                   .append(Character.forDigit(b & 0xf, 16));
            }
        }
        return out.toString();
    }
}
