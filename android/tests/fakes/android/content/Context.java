// A fake of the framework class for the activity's tests on a desktop JVM.
package android.content;

public abstract class Context {
    public abstract android.content.res.AssetManager getAssets();
    public abstract void startActivity(Intent intent);
}
