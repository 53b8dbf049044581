// A fake of the framework class for the activity's tests on a desktop JVM: the assets are the
// entries under assets/ of an APK, streamed as the device streams them. A name is resolved as a
// file system would ("a/../b" is "b"), the worst a device could do with a name that climbs out.
package android.content.res;

import java.io.IOException;
import java.io.InputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

public final class AssetManager {
    private final ZipFile apk;

    public AssetManager(ZipFile apk) { this.apk = apk; }

    public InputStream open(String fileName) throws IOException {
        String name = java.nio.file.Paths.get("assets", fileName).normalize().toString();
        ZipEntry e = apk.getEntry(name);
        if (e == null || e.isDirectory()) throw new java.io.FileNotFoundException(fileName);
        return apk.getInputStream(e);
    }
}
