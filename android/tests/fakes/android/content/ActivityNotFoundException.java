// A fake of the framework class for the activity's tests on a desktop JVM.
package android.content;

public class ActivityNotFoundException extends RuntimeException {
    public ActivityNotFoundException() {}
}
