// A fake of the framework class for the activity's tests on a desktop JVM.
package android.os;

public final class Bundle {
    public Bundle() {}
}
