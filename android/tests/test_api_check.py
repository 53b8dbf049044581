#!/usr/bin/env python3
"""The API check on small dex files built here: what the platform has passes, what it lacks
fails with the reference named. Each case changes one stub and compiles one class against the
stubs, as a mistake in a stub would reach the APK.

    test_api_check.py --api current.txt --dx DX_CLASSPATH
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import api_check  # noqa: E402

STUBS = os.path.join(os.path.dirname(HERE), "stubs")

# (what, stub file to change, (old, new) in it or None, the class compiled, a text every
# failure must hold, or None when the check must pass)
CASES = [
    ("a member the stub declares where the platform inherits it (View's, on WebView) passes",
     "android/webkit/WebView.java",
     ("    public void destroy()", "    public void setBackgroundColor(int color) { throw new RuntimeException(); }\n    public void destroy()"),
     "class Probe { void f(android.webkit.WebView w) { w.setBackgroundColor(0); } }",
     None),
    ("a method the platform does not have fails",
     "android/webkit/WebView.java",
     ("    public void destroy()", "    public void loadUrlFast(String url) { throw new RuntimeException(); }\n    public void destroy()"),
     "class Probe { void f(android.webkit.WebView w) { w.loadUrlFast(\"x\"); } }",
     "android/webkit/WebView.loadUrlFast:(Ljava/lang/String;)V"),
    ("a method with other argument types fails",
     "android/content/Intent.java",
     ("    public Intent setType(String type)", "    public Intent putExtra(String name, StringBuilder value) { throw new RuntimeException(); }\n    public Intent setType(String type)"),
     "class Probe { void f(android.content.Intent i) { i.putExtra(\"a\", new StringBuilder()); } }",
     "putExtra:(Ljava/lang/String;Ljava/lang/StringBuilder;)"),
    ("an instance method stubbed as static fails",
     "android/content/Intent.java",
     ("public Intent setType(String type)", "public static Intent setType(String type)"),
     "class Probe { void f() { android.content.Intent.setType(\"a\"); } }",
     "static android/content/Intent.setType"),
    ("a constant with another value than the platform's fails (javac copies it into the dex)",
     "android/content/Intent.java",
     ('ACTION_SEND = "android.intent.action.SEND"', 'ACTION_SEND = "android.intent.action.SHARE"'),
     "class Probe { String f() { return android.content.Intent.ACTION_SEND; } }",
     "ACTION_SEND"),
    ("a class the platform does not have fails",
     None, None,
     "class Probe { Object f() { return new android.webkit.FastView(); } }",
     "android/webkit/FastView"),
    ("a field the platform does not have fails",
     "android/content/Intent.java",
     ('    public static final String ACTION_VIEW', '    public static String ACTION_SHARE_ALL;\n    public static final String ACTION_VIEW'),
     "class Probe { String f() { return android.content.Intent.ACTION_SHARE_ALL; } }",
     "ACTION_SHARE_ALL"),
    ("java's own classes are checked too: one the platform lacks fails",
     None, None,
     "class Probe { Object f() { return new javax.swing.JPanel(); } }",
     "javax/swing/JPanel"),
]

FAST_VIEW = """package android.webkit;
public class FastView { public FastView() { throw new RuntimeException(); } }
"""


def run_case(tmp, api, dx, stub_file, change, probe):
    stubs_src = os.path.join(tmp, "stubs-src")
    shutil.copytree(STUBS, stubs_src)
    if stub_file:
        path = os.path.join(stubs_src, stub_file)
        with open(path) as f:
            text = f.read()
        assert change[0] in text, f"{stub_file} has no {change[0]!r}"
        with open(path, "w") as f:
            f.write(text.replace(change[0], change[1], 1))
    if "FastView" in probe:
        with open(os.path.join(stubs_src, "android", "webkit", "FastView.java"), "w") as f:
            f.write(FAST_VIEW)
    probe_src = os.path.join(tmp, "Probe.java")
    with open(probe_src, "w") as f:
        f.write(probe)
    stubs, classes = os.path.join(tmp, "stubs"), os.path.join(tmp, "classes")
    sources = [os.path.join(d, n) for d, _, names in os.walk(stubs_src) for n in names]
    release = ["--release", "7"]
    subprocess.run(["javac", "-nowarn", "-Xlint:-options"] + release + ["-d", stubs] + sources, check=True)
    subprocess.run(["javac", "-nowarn", "-Xlint:-options"] + release + ["-cp", stubs, "-d", classes, probe_src],
                   check=True)
    dex = os.path.join(tmp, "classes.dex")
    subprocess.run(["java", "-cp", dx, "com.android.dx.command.Main", "--dex", f"--output={dex}", classes],
                   check=True, capture_output=True)
    missing, _, _ = api_check.check(api, dex, stubs)
    return missing


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--api", required=True)
    p.add_argument("--dx", required=True)
    a = p.parse_args()

    def run(case):
        _, stub_file, change, probe, _ = case
        with tempfile.TemporaryDirectory() as tmp:
            try:
                return run_case(tmp, a.api, a.dx, stub_file, change, probe), ""
            except subprocess.CalledProcessError as e:
                return None, (e.stderr or b"").decode(errors="replace")[-400:]

    # Each case is a few JVM starts: three at a time.
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(run, CASES))
    failed = 0
    for (what, _, _, _, expect), (missing, err) in zip(CASES, results):
        if missing is None:
            ok, detail = False, f"the probe did not build: {err}"
        elif expect is None:
            ok, detail = missing == [], "; ".join(missing)
        else:
            ok = bool(missing) and any(expect in m for m in missing)
            detail = "; ".join(missing) or "the check passed"
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {what}{'' if ok else ': ' + detail}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
