// Compile-only: the members the activity uses, as the platform's API listing gives them (the
// API check holds them to it); the device has the real class.
package android.content;

public abstract class Context {
    public abstract android.content.res.AssetManager getAssets();
    public abstract void startActivity(Intent intent);
}
