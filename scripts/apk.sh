#!/usr/bin/env bash
# The game as an Android app: the browser build (built first if it is missing) bundled into an
# APK whose activity shows it in a WebView (android/), signed, in build-apk/vornel-xo.apk.
#   scripts/apk.sh          build the APK (installs its tools with apt-get the first time)
#   scripts/apk.sh --test   build it, then check it (scripts/test.sh)
# Signed with a debug key made here the first time (build-apk/debug.keystore) unless
# VX_APK_KEYSTORE names a release keystore; then VX_APK_KEY_ALIAS is its key and
# VX_APK_KEYSTORE_PASS (and VX_APK_KEY_PASS, if the key's differs) its password. docs/android.md.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
OUT=build-apk
PAGE=build-web
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/vornel-xo/android
# The dexer: dx 1.11, from the builder jar of Debian's Android Gradle plugin.
DX_PACKAGE=libgradle-android-plugin-java
DX_JAR_IN_PACKAGE=usr/share/java/com.android.tools.build.builder-2.2.2.jar
# The platform's API listing comes from the framework's own source package.
API_PACKAGE=android-platform-frameworks-base
FRAMEWORK_RES=/usr/share/android-framework-res/framework-res.apk
MIN_SDK=24

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in openjdk-17-jdk-headless aapt zipalign apksigner dexdump android-framework-res \
  libguava-java xz-utils python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser build and the game that paints the icons.
[ -x build/vornel-xo ] || scripts/setup.sh
[ -f "$PAGE/vornel-xo.wasm" ] || scripts/web.sh --build

mkdir -p "$CACHE" "$OUT"
if [ ! -f "$CACHE/dx.jar" ]; then
  # Installing the plugin would pull some 120 packages: its jar alone is enough.
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download -q "$DX_PACKAGE" >/dev/null 2>&1) ||
    { echo "apt-get download $DX_PACKAGE failed" >&2; exit 1; }
  dpkg-deb -x "$tmp"/"$DX_PACKAGE"_*.deb "$tmp/x"
  cp "$tmp/x/$DX_JAR_IN_PACKAGE" "$CACHE/dx.jar.part" && mv "$CACHE/dx.jar.part" "$CACHE/dx.jar"
  rm -rf "$tmp"
fi
API_VERSION=$(apt-cache showsrc "$API_PACKAGE" 2>/dev/null | awk '/^Version:/ { print $2; exit }')
[ -n "$API_VERSION" ] || API_VERSION=unknown
API_TXT="$CACHE/current-${API_VERSION//:/_}.txt"
if [ ! -f "$API_TXT" ]; then
  # apt-get source needs deb-src entries: scripts/web_deps.sh (run by the browser build above)
  # adds them where the machine has none.
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get source --download-only -q "$API_PACKAGE" >/dev/null 2>&1) ||
    { echo "apt-get source $API_PACKAGE failed (are deb-src entries enabled?)" >&2; exit 1; }
  tar -xJf "$tmp"/"$API_PACKAGE"_*.orig.tar.xz -C "$tmp" api/current.txt
  mv "$tmp/api/current.txt" "$API_TXT"
  rm -rf "$tmp"
fi

t0=$(date +%s.%N)
STAGE="$OUT/stage"
# A build that fails leaves no APK behind, rather than the last one.
rm -rf "$STAGE" "$OUT/classes" "$OUT/stubs" "$OUT/vornel-xo.apk"
mkdir -p "$STAGE/assets" "$STAGE/res"

# Java 7 class files: dx reads nothing newer (so no lambdas). The stubs only compile against.
JAVAC=(javac --release 7 -Xlint:all,-serial,-options -encoding UTF-8)
[ -n "${CI:-}" ] && JAVAC+=(-Werror)
"${JAVAC[@]}" -d "$OUT/stubs" $(find android/stubs -name '*.java')
"${JAVAC[@]}" -cp "$OUT/stubs" -d "$OUT/classes" $(find android/java -name '*.java')
java -cp "$CACHE/dx.jar:/usr/share/java/guava.jar" com.android.dx.command.Main --dex \
  --output="$STAGE/classes.dex" "$OUT/classes"
python3 android/api_check.py --api "$API_TXT" --dex "$STAGE/classes.dex" --stubs "$OUT/stubs"

# The page's own files (not its service worker, which a WebView does not run).
for f in index.html vornel-xo.js vornel-xo.wasm vornel-xo.data manifest.webmanifest; do
  if [ -f "$PAGE/$f" ]; then cp "$PAGE/$f" "$STAGE/assets/"; fi
done
if [ -d "$PAGE/icons" ]; then
  mkdir -p "$STAGE/assets/icons"
  cp "$PAGE"/icons/*.png "$STAGE/assets/icons/"
fi
# The launcher icon at each density, painted by the game.
for d in mdpi:48 hdpi:72 xhdpi:96 xxhdpi:144 xxxhdpi:192; do
  mkdir -p "$STAGE/res/mipmap-${d%%:*}"
  build/vornel-xo --icon "${d##*:}" "$STAGE/res/mipmap-${d%%:*}/ic_launcher.png"
done

# aapt stores the page's files compressed (it leaves only media types as they are): the
# activity streams them through AssetManager.open, which inflates as it reads.
aapt package -f -M android/AndroidManifest.xml -S "$STAGE/res" -A "$STAGE/assets" \
  -I "$FRAMEWORK_RES" -F "$OUT/unsigned.apk"
(cd "$STAGE" && aapt add ../unsigned.apk classes.dex >/dev/null)
zipalign -f -p 4 "$OUT/unsigned.apk" "$OUT/aligned.apk"

if [ -n "${VX_APK_KEYSTORE:-}" ]; then
  [ -f "$VX_APK_KEYSTORE" ] || { echo "VX_APK_KEYSTORE: no keystore at $VX_APK_KEYSTORE" >&2; exit 1; }
  : "${VX_APK_KEY_ALIAS:?VX_APK_KEY_ALIAS names the key in VX_APK_KEYSTORE}"
  : "${VX_APK_KEYSTORE_PASS:?VX_APK_KEYSTORE_PASS holds the password of the keystore}"
  KEY=(--ks "$VX_APK_KEYSTORE" --ks-key-alias "$VX_APK_KEY_ALIAS" --ks-pass env:VX_APK_KEYSTORE_PASS)
  [ -n "${VX_APK_KEY_PASS:-}" ] && KEY+=(--key-pass env:VX_APK_KEY_PASS)
  signed_with="the release key in $VX_APK_KEYSTORE"
else
  # The debug key is made on this machine, once, and kept so that a new build installs over the
  # last; its password is the one every Android debug key has.
  if [ ! -f "$OUT/debug.keystore" ]; then
    keytool -genkeypair -keystore "$OUT/debug.keystore" -storetype PKCS12 -storepass android \
      -alias androiddebugkey -keyalg RSA -keysize 2048 -validity 10000 \
      -dname "CN=Android Debug,O=Android,C=US" 2>/dev/null
  fi
  KEY=(--ks "$OUT/debug.keystore" --ks-key-alias androiddebugkey --ks-pass pass:android)
  signed_with="the debug key $OUT/debug.keystore"
fi
# apksigner answers a wrong password or alias with a Java stack trace: one line of it is enough.
if ! apksigner sign "${KEY[@]}" --min-sdk-version "$MIN_SDK" --out "$OUT/vornel-xo.apk" \
  "$OUT/aligned.apk" 2>"$OUT/sign.err"; then
  why=$(grep -m 1 -E 'Exception|Error|error' "$OUT/sign.err" | sed -E 's/^.*(Exception|Error): //' || true)
  [ -n "$why" ] || why=$(head -n 1 "$OUT/sign.err")
  echo "apksigner could not sign with $signed_with: $why" >&2
  exit 1
fi
rm -f "$OUT/unsigned.apk" "$OUT/aligned.apk" "$OUT/vornel-xo.apk.idsig" "$OUT/sign.err"
t1=$(date +%s.%N)
size=$(stat -c %s "$OUT/vornel-xo.apk")
awk -v a="$t0" -v b="$t1" -v s="$size" -v k="$signed_with" 'BEGIN {
  printf "built build-apk/vornel-xo.apk in %.1f s: %d bytes (%.2f MB), signed with %s\n", b - a, s, s / 1048576, k }'
echo "install it with: adb install -r build-apk/vornel-xo.apk"

[ "${1:-}" = --test ] || exit 0

APK="$OUT/vornel-xo.apk"
echo "== the APK's signature, alignment, manifest and dex"
apksigner verify --min-sdk-version "$MIN_SDK" --verbose "$APK" | grep -E '^Verified using v[23]'
zipalign -c -p 4 "$APK"
echo "zipalign -c -p 4: aligned"
badging=$(aapt dump badging "$APK")
for want in "package: name='com.vornel.xo'" "sdkVersion:'$MIN_SDK'" \
  "launchable-activity: name='com.vornel.xo.GameActivity'"; do
  grep -qF "$want" <<<"$badging" || { echo "aapt dump badging has no $want" >&2; exit 1; }
done
grep -E "^(package|sdkVersion|launchable-activity|application-icon-160)" <<<"$badging"
dexdump -c "$APK" | tail -n 1

echo "== the API check against fixtures"
python3 android/tests/test_api_check.py --api "$API_TXT" --dx "$CACHE/dx.jar:/usr/share/java/guava.jar"

echo "== the activity on this JVM, against fakes of the framework"
rm -rf "$OUT/test-classes"
javac -d "$OUT/test-classes/fakes" $(find android/tests/fakes -name '*.java')
javac -nowarn -cp "$OUT/test-classes/fakes:$OUT/classes" -d "$OUT/test-classes/tests" \
  android/tests/ActivityTest.java
java -cp "$OUT/test-classes/fakes:$OUT/classes:$OUT/test-classes/tests" ActivityTest "$APK" "$PAGE"

echo "== the page from the APK in headless chromium"
[ -d web/tests/node_modules/playwright-core ] || (cd web/tests && npm ci --no-audit --no-fund --silent)
node web/tests/apk_page.mjs "$APK"
