// A fake of the framework class for the activity's tests on a desktop JVM.
package android.view;

public class View {
    public View(android.content.Context context) {}
}
