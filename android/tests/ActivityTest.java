// The activity on a desktop JVM against fakes of the framework classes (android/tests/fakes),
// with the APK's own assets: the start address, every bundled file served byte for byte with its
// type, what is refused or left to the WebView, the back key and the life cycle reaching the
// page, the share through the bridge, the bridge's refusals, and the device's services.
//   java -cp FAKES:CLASSES:TESTS ActivityTest APK PAGE_DIR
// Prints one line per check and "N passed, N failed"; exits 1 on any failure.
import android.app.Activity;
import android.content.Intent;
import android.content.res.AssetManager;
import android.net.Uri;
import android.util.Log;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;

import com.vornel.xo.GameActivity;
import com.vornel.xo.PageServer;

import java.io.File;
import java.io.InputStream;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Enumeration;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

public class ActivityTest {
    static int passed, failed;

    static void check(String name, boolean ok, Object detail) {
        if (ok) passed++;
        else failed++;
        System.out.println((ok ? "ok   " : "FAIL ") + name + (ok || detail == null ? "" : ": " + detail));
    }

    static WebResourceRequest request(final String url, final String method) {
        return new WebResourceRequest() {
            public Uri getUrl() { return Uri.parse(url); }
            public String getMethod() { return method; }
        };
    }

    // The page's file types, as a browser needs them (the wasm's for streaming compilation).
    static final String[][] TYPES = {
        {".html", "text/html"}, {".js", "text/javascript"}, {".wasm", "application/wasm"},
        {".data", "application/octet-stream"}, {".png", "image/png"},
        {".webmanifest", "application/manifest+json"}, {".json", "application/json"},
    };

    static String expectedType(String name) {
        for (String[] t : TYPES) if (name.endsWith(t[0])) return t[1];
        return null;
    }

    static final java.util.Set<String> offered = new java.util.HashSet<String>();

    static String bridgeCall(Object bridge, String method, String... args) throws Exception {
        Class<?>[] types = new Class<?>[args.length];
        Arrays.fill(types, String.class);
        Method m = bridge.getClass().getMethod(method, types);
        // A method without the annotation is invisible to the page's script on a device.
        if (offered.add(method))
            check("the bridge's " + method + " is offered to the page",
                  m.isAnnotationPresent(android.webkit.JavascriptInterface.class), null);
        return (String) m.invoke(bridge, (Object[]) args);
    }

    static String text(String s) {
        StringBuilder out = new StringBuilder("s");
        for (byte b : s.getBytes(java.nio.charset.StandardCharsets.UTF_8)) {
            char c = (char) (b & 0xff);
            if (Character.isLetterOrDigit(c) && c < 0x80) out.append(c);
            else out.append(String.format("%%%02X", b & 0xff));
        }
        return out.toString();
    }

    static String handle(String answer) {
        return answer.startsWith("o") ? answer.substring(0, answer.indexOf('@')) : "(none: " + answer + ")";
    }

    public static void main(String[] argv) throws Exception {
        ZipFile apk = new ZipFile(argv[0]);
        File page = new File(argv[1]);
        Activity.assetsForTests = new AssetManager(apk);

        // --- start: the page at its secure address, with its script and storage
        GameActivity activity = new GameActivity();
        activity.performCreate();
        WebView web = (WebView) activity.content;
        check("the activity shows a WebView", web != null, activity.content);
        check("it loads the page's start address",
              web.loaded.equals(Arrays.asList("https://appassets.androidplatform.net/assets/index.html")),
              web.loaded);
        check("the page may run its script and keep its storage, but not read files",
              Boolean.TRUE.equals(web.settings.javaScript) && Boolean.TRUE.equals(web.settings.domStorage)
                  && Boolean.FALSE.equals(web.settings.fileAccess)
                  && Boolean.FALSE.equals(web.settings.contentAccess),
              null);
        check("the running activity is the one the share asks for",
              GameActivity.currentActivity == activity, GameActivity.currentActivity);
        PageServer server = (PageServer) web.client;

        // --- every file of the APK's page, byte for byte, with its type
        List<String> bundled = new ArrayList<String>();
        for (Enumeration<? extends ZipEntry> e = apk.entries(); e.hasMoreElements();) {
            ZipEntry entry = e.nextElement();
            if (entry.getName().startsWith("assets/") && !entry.isDirectory())
                bundled.add(entry.getName().substring("assets/".length()));
        }
        for (String core : new String[] {"index.html", "vornel-xo.js", "vornel-xo.wasm", "vornel-xo.data"})
            check("the APK holds the page's " + core, bundled.contains(core), bundled);
        for (String name : bundled) {
            WebResourceResponse r = server.shouldInterceptRequest(
                web, request("https://appassets.androidplatform.net/assets/" + name + "?v=1", "GET"));
            File original = new File(page, name);
            if (r == null || !original.isFile()) {
                check(name + " is served and comes from the page", false, r == null ? "not served" : "not in " + page);
                continue;
            }
            byte[] served;
            try (InputStream in = r.data) { served = in.readAllBytes(); }
            String type = expectedType(name);
            check(name + " is served whole (" + served.length + " bytes)",
                  r.statusCode == 200 && Arrays.equals(served, Files.readAllBytes(original.toPath())),
                  r.statusCode + ", " + served.length + " bytes");
            check(name + " is served as " + type, type != null && type.equals(r.mimeType)
                  && (type.startsWith("text/") ? "utf-8".equals(r.encoding) : r.encoding == null),
                  r.mimeType + " " + r.encoding);
        }

        // --- what is not the page's: refused on its host, left to the WebView elsewhere
        String base = "https://appassets.androidplatform.net";
        Object[][] notServed = {
            {base + "/assets/missing.js", "GET", 404},
            {base + "/assets/", "GET", 404},
            {base + "/assets/icons/", "GET", 404},
            {base + "/assets/../AndroidManifest.xml", "GET", 404},
            {base + "/assets/%2e%2e/classes.dex", "GET", 404},
            {base + "/assets//index.html", "GET", 404},
            {base + "/assets/index.html%00", "GET", 404},
            {base + "/index.html", "GET", 404},
            {base + "/res/mipmap-mdpi/ic_launcher.png", "GET", 404},
            {base + "/assets/index.html", "POST", 404},
            {"http://appassets.androidplatform.net/assets/index.html", "GET", null},
            {"https://example.org/assets/index.html", "GET", null},
            {"https://appassets.androidplatform.net.example.org/assets/index.html", "GET", null},
        };
        for (Object[] c : notServed) {
            WebResourceResponse r = server.shouldInterceptRequest(web, request((String) c[0], (String) c[1]));
            Integer want = (Integer) c[2];
            boolean ok = want == null ? r == null : r != null && r.statusCode == want && r.data.read() == -1;
            check(c[1] + " " + c[0] + (want == null ? " is left alone" : " answers " + want), ok,
                  r == null ? "left alone" : r.statusCode + " " + r.mimeType);
        }
        check("a navigation inside the page stays in the page",
              !server.shouldOverrideUrlLoading(web, request(base + "/assets/index.html", "GET"))
                  && activity.started.isEmpty(), activity.started.size());
        boolean taken = server.shouldOverrideUrlLoading(web, request("https://example.org/games", "GET"));
        check("a navigation elsewhere opens in the device's handler",
              taken && activity.started.size() == 1 && Intent.ACTION_VIEW.equals(activity.started.get(0).action)
                  && "https://example.org/games".equals(String.valueOf(activity.started.get(0).data)),
              activity.started.size());
        activity.started.clear();

        // --- the back key and the life cycle reach the page's own entry points
        web.scripts.clear();
        web.calls.clear();
        activity.onBackPressed();
        check("the back press reaches the page's back key",
              web.scripts.size() == 1 && web.scripts.get(0).contains("window.vornel.backKey()"), web.scripts);
        check("the back press does not close the game", !activity.finished, null);
        web.scripts.clear();
        web.calls.clear();
        activity.performPause();
        check("pausing tells the page it is hidden, before the WebView pauses",
              web.calls.equals(Arrays.asList("script", "onPause")) && web.scripts.get(0).contains("window.vornel.pageHidden()"),
              web.calls + " " + web.scripts);
        web.scripts.clear();
        web.calls.clear();
        activity.performResume();
        check("resuming tells the page it is shown, once the WebView runs again",
              web.calls.equals(Arrays.asList("onResume", "script")) && web.scripts.get(0).contains("window.vornel.pageShown()"),
              web.calls + " " + web.scripts);

        // --- the share, step by step as the game makes it
        Object bridge = web.interfaces.get("VornelBridge");
        String link = "https://play.example/store?id=com.vornel.xo&x=é";
        check("the bridge takes the Intent class", "n".equals(bridgeCall(bridge, "findClass", "android.content.Intent")), null);
        check("the bridge takes the game's activity class", "n".equals(bridgeCall(bridge, "findClass", "com.vornel.xo.GameActivity")), null);
        String intent = handle(bridgeCall(bridge, "newObject", "android.content.Intent", ""));
        String send = bridgeCall(bridge, "getStatic", "android.content.Intent", "ACTION_SEND");
        check("ACTION_SEND is Android's", "sandroid.intent.action.SEND".equals(send), send);
        String same = bridgeCall(bridge, "call", intent, "setAction", send);
        check("a setter hands back its own intent", same.equals(intent + "@android.content.Intent"), same);
        String extra = bridgeCall(bridge, "getStatic", "android.content.Intent", "EXTRA_TEXT");
        check("EXTRA_TEXT is Android's", "sandroid.intent.extra.TEXT".equals(extra), extra);
        bridgeCall(bridge, "call", intent, "putExtra", extra + "," + text(link));
        bridgeCall(bridge, "call", intent, "setType", text("text/plain"));
        String current = bridgeCall(bridge, "getStatic", "com.vornel.xo.GameActivity", "currentActivity");
        check("currentActivity is the activity", current.endsWith("@com.vornel.xo.GameActivity"), current);
        String chooser = handle(bridgeCall(bridge, "callStatic", "android.content.Intent", "createChooser",
                                           intent + "," + text("Share VORNEL XO Game")));
        int logged = Log.lines.size();
        String started = bridgeCall(bridge, "call", handle(current), "startActivity", chooser);
        Intent shown = activity.started.isEmpty() ? null : activity.started.get(0);
        Intent inner = shown == null ? null : (Intent) shown.extras.get(Intent.EXTRA_INTENT);
        check("the share starts a chooser", "n".equals(started) && activity.started.size() == 1
              && Intent.ACTION_CHOOSER.equals(shown.action), started + " " + activity.started.size());
        check("the chooser is titled \"Share VORNEL XO Game\"",
              shown != null && "Share VORNEL XO Game".equals(String.valueOf(shown.extras.get(Intent.EXTRA_TITLE))),
              shown == null ? null : shown.extras);
        check("it shares the link as plain text", inner != null && Intent.ACTION_SEND.equals(inner.action)
              && "text/plain".equals(inner.type) && link.equals(inner.extras.get(Intent.EXTRA_TEXT)),
              inner == null ? null : inner.action + " " + inner.type + " " + inner.extras);
        check("the share logs nothing", Log.lines.size() == logged, Log.lines);
        activity.started.clear();

        // --- anything else is refused with a log line and does nothing
        String plain = handle(bridgeCall(bridge, "newObject", "android.content.Intent", ""));
        String activityHandle = handle(current);
        String[][] refused = {
            {"findClass", "java.lang.Runtime"},
            {"findClass", "android.content.Intent "},
            {"findClass", "dalvik.system.DexClassLoader"},
            {"newObject", "java.lang.ProcessBuilder", ""},
            {"newObject", "android.content.Intent", text("android.intent.action.CALL")},
            {"call", plain, "setAction", text("android.intent.action.CALL")},
            {"call", plain, "setType", text("text/html")},
            {"call", plain, "putExtra", text("android.intent.extra.STREAM") + "," + text("file:///data")},
            {"call", plain, "setFlags", "i268435456"},
            {"call", plain, "getClass", ""},
            {"call", "o999", "setType", text("text/plain")},
            {"call", "x", "setType", text("text/plain")},
            {"call", chooser, "setAction", send},
            {"call", activityHandle, "startActivity", plain},
            {"call", activityHandle, "startActivity", text("intent:#Intent;end")},
            {"call", activityHandle, "finish", ""},
            {"call", activityHandle, "startActivity", chooser + "," + chooser},
            {"callStatic", "android.content.Intent", "parseUri", text("intent:#Intent;end") + ",i0"},
            {"callStatic", "java.lang.System", "exit", "i0"},
            {"callStatic", "android.content.Intent", "createChooser", chooser + "," + text("again")},
            {"getStatic", "android.content.Intent", "ACTION_CALL"},
            {"getStatic", "com.vornel.xo.GameActivity", "CREATOR"},
            {"getStatic", "java.lang.System", "out"},
            // what the page sends but cannot be read
            {"call", plain, "setType", "s%zz"},
            {"call", plain, "setType", "s%7"},
            {"call", plain, "setType", "stext/plain"},
            {"call", plain, "setType", "s%ff%fe"},
            {"call", plain, "setType", "s%ï¼"},
            {"call", plain, "putExtra", extra + ",s" + "a".repeat(5000)},
            {"call", plain, "setType", "o01"},
            {"call", plain, "setType", "q1"},
            {"call", plain, "setType", ",,,,,"},
            {"call", plain, "setType", text("text/plain") + ","},
            {"newObject", "android.content.Intent", "n,n,n,n,n"},
            {"newObject", null, null},
            {"call", plain, null, null},
        };
        int firstRefusal = Log.lines.size();
        for (String[] c : refused) {
            int before = Log.lines.size();
            String[] args = Arrays.copyOfRange(c, 1, c.length);
            String answer = bridgeCall(bridge, c[0], args);
            boolean logLine = Log.lines.size() == before + 1
                              && Log.lines.get(before).startsWith("W/VornelXO: bridge refused: ");
            check("the bridge refuses " + c[0] + " " + String.join(" ", Arrays.asList(args)).replaceAll("(.{60}).+", "$1..."),
                  "!".equals(answer) && logLine && activity.started.isEmpty(),
                  answer + " " + Log.lines.subList(before, Log.lines.size()));
        }
        String first = Log.lines.size() > firstRefusal ? Log.lines.get(firstRefusal) : "nothing logged";
        check("a refusal names what was asked", first.endsWith("class java.lang.Runtime"), first);

        // --- the device: its language, links and leaving
        Object device = web.interfaces.get("VornelDevice");
        for (Method m : device.getClass().getDeclaredMethods())
            if (java.lang.reflect.Modifier.isPublic(m.getModifiers()))
                check("the device's " + m.getName() + " is offered to the page",
                      m.isAnnotationPresent(android.webkit.JavascriptInterface.class), null);
        Method language = device.getClass().getMethod("language");
        Object[][] languages = {{Locale.US, "English"}, {Locale.FRANCE, "French"}, {Locale.CANADA_FRENCH, "French"},
                                {Locale.GERMANY, "German"}};
        Locale was = Locale.getDefault();
        for (Object[] l : languages) {
            Locale.setDefault((Locale) l[0]);
            Object name = language.invoke(device);
            check("a device in " + l[0] + " speaks " + l[1], l[1].equals(name), name);
        }
        Locale.setDefault(was);
        Method open = device.getClass().getMethod("openLink", String.class);
        open.invoke(device, "https://example.org/privacy");
        check("a link opens in the device's handler", activity.started.size() == 1
              && Intent.ACTION_VIEW.equals(activity.started.get(0).action)
              && "https://example.org/privacy".equals(String.valueOf(activity.started.get(0).data)),
              activity.started.size());
        activity.started.clear();
        for (String bad : new String[] {"javascript:alert(1)", "intent://x#Intent;end", "file:///data/data",
                                        "content://sms/inbox", "tel:123", "not a link", null}) {
            int before = Log.lines.size();
            open.invoke(device, bad);
            check("the link " + bad + " is refused with a log line", activity.started.isEmpty()
                  && Log.lines.size() == before + 1 && Log.lines.get(before).startsWith("W/VornelXO: link refused"),
                  Log.lines.subList(before, Log.lines.size()));
        }
        check("the game's exit is not the activity's until asked", !activity.finished, null);
        device.getClass().getMethod("exit").invoke(device);
        check("the game's exit closes the activity", activity.finished, null);
        activity.performDestroy();
        check("a closed activity is no longer the current one", GameActivity.currentActivity == null, null);

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
