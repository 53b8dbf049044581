// A fake of the framework class for the activity's tests on a desktop JVM: the life-cycle calls
// the system would make, the activities started and whether it finished.
package android.app;

import java.util.ArrayList;
import java.util.List;

public class Activity extends android.content.Context {
    /** What getAssets() answers in the activities made from now on. */
    public static android.content.res.AssetManager assetsForTests;

    public final List<android.content.Intent> started = new ArrayList<android.content.Intent>();
    public android.view.View content;
    public boolean finished;
    public boolean superCalled;
    private final android.content.res.AssetManager assets = assetsForTests;

    protected void onCreate(android.os.Bundle state) { superCalled = true; }
    protected void onPause() { superCalled = true; }
    protected void onResume() { superCalled = true; }
    protected void onDestroy() { superCalled = true; }
    public void onBackPressed() { finished = true; }  // the platform's own: the activity goes
    public void setContentView(android.view.View view) { content = view; }
    public final void runOnUiThread(Runnable action) { action.run(); }
    public void finish() { finished = true; }
    public android.content.res.AssetManager getAssets() { return assets; }
    public void startActivity(android.content.Intent intent) { started.add(intent); }

    public void performCreate() { onCreate(null); }
    public void performPause() { onPause(); }
    public void performResume() { onResume(); }
    public void performDestroy() { onDestroy(); }
}
