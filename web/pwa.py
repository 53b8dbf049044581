#!/usr/bin/env python3
"""Makes a built page installable: paints the home-screen icons with the game's own art,
copies the manifest, and writes the service worker stamped with this build's file list and a
hash of those files (a new build is a new worker, which replaces the old cache).

    python3 web/pwa.py BUILD_DIR --game build/vornel-xo

Run it last, once every other file of the page is in BUILD_DIR: the hash covers them all.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (192, 512)
# The two lines of web/sw.js that the stamp replaces, character for character.
BUILD_LINE = "const BUILD = 'unstamped';"
FILES_LINE = "const FILES = ['./'];"


def paint_icons(game, out_dir):
    """The icon at each size, painted by the game from its own art. The drawing keeps its marks
    inside the central circle a launcher's mask leaves, so the same file is the maskable icon."""
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out_dir, f"icon-{size}.png")
        try:
            ok = subprocess.run([game, "--icon", str(size), path]).returncode == 0
        except OSError as e:
            sys.exit(f"{game}: {e.strerror} (build the game first: scripts/setup.sh)")
        if not ok:
            sys.exit(f"{game} --icon {size} {path} failed")
        with open(path, "rb") as f:
            head = f.read(24)
        dims = (int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"))
        if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR" or dims != (size, size):
            sys.exit(f"{path}: not a {size}x{size} PNG")


# What a page is made of; anything else in the folder (a build tree's own files) is not served.
PAGE_TYPES = (".html", ".js", ".wasm", ".data", ".webmanifest", ".css", ".png", ".ico", ".svg")


def page_files(build_dir):
    files = [n for n in os.listdir(build_dir)
             if n.endswith(PAGE_TYPES) and n != "sw.js" and os.path.isfile(os.path.join(build_dir, n))]
    icons = os.path.join(build_dir, "icons")
    files += ["icons/" + n for n in os.listdir(icons) if n.endswith(".png")]
    return sorted(files)


def build_hash(build_dir, files):
    h = hashlib.sha256()
    for rel in files:
        h.update(rel.encode() + b"\0")
        with open(os.path.join(build_dir, rel), "rb") as f:
            h.update(hashlib.sha256(f.read()).digest())
    # The worker's own code is part of the build too.
    with open(os.path.join(HERE, "sw.js"), "rb") as f:
        h.update(f.read())
    return h.hexdigest()[:16]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir")
    ap.add_argument("--game", required=True, help="the native game binary, which paints the icons")
    args = ap.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    if not os.path.isfile(os.path.join(build_dir, "index.html")):
        sys.exit(f"{build_dir}: no index.html (build the page first)")

    icons = os.path.join(build_dir, "icons")
    shutil.rmtree(icons, ignore_errors=True)
    paint_icons(args.game, icons)
    shutil.copyfile(os.path.join(HERE, "manifest.webmanifest"),
                    os.path.join(build_dir, "manifest.webmanifest"))
    with open(os.path.join(HERE, "manifest.webmanifest")) as f:
        manifest = json.load(f)
    for icon in manifest["icons"]:
        if not os.path.isfile(os.path.join(build_dir, icon["src"])):
            sys.exit(f"the manifest names {icon['src']}, which is not in {build_dir}")

    files = page_files(build_dir)
    version = build_hash(build_dir, files)
    with open(os.path.join(HERE, "sw.js")) as f:
        worker = f.read()
    if worker.count(BUILD_LINE) != 1 or worker.count(FILES_LINE) != 1:
        sys.exit("web/sw.js: the BUILD and FILES lines to stamp are not there")
    # "./" is how the page is opened (the home-screen start address); index.html is the same file.
    listed = ["./"] + files
    worker = worker.replace(BUILD_LINE, f"const BUILD = {json.dumps(version)};")
    worker = worker.replace(FILES_LINE, f"const FILES = {json.dumps(listed)};")
    with open(os.path.join(build_dir, "sw.js"), "w") as f:
        f.write(worker)
    print(f"service worker {version}: {len(listed)} entries cached ({', '.join(listed)})")


if __name__ == "__main__":
    main()
