// A fake of the framework class for the activity's tests on a desktop JVM (the real one is
// abstract; the fake keeps what was set).
package android.webkit;

public class WebSettings {
    public Boolean javaScript, domStorage, fileAccess, contentAccess;

    public void setJavaScriptEnabled(boolean flag) { javaScript = flag; }
    public void setDomStorageEnabled(boolean flag) { domStorage = flag; }
    public void setAllowFileAccess(boolean allow) { fileAccess = allow; }
    public void setAllowContentAccess(boolean allow) { contentAccess = allow; }
}
