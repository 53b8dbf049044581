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
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (192, 512)
# The two lines of web/sw.js that the stamp replaces, character for character.
BUILD_LINE = "const BUILD = 'unstamped';"
FILES_LINE = "const FILES = ['./'];"


def read_png(path):
    """A plain PNG reader for what cairo writes: 8-bit RGBA or RGB, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                sys.exit(f"{path}: a PNG this reader does not know (depth {depth}, type {ctype})")
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line if bpp == 4 else bytearray(
            v for x in range(w) for v in (*line[x * 3:x * 3 + 3], 255)))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def maskable(icon_path, out_path, size, fill):
    """The icon shrunk into the safe circle a launcher's mask keeps (the middle 80%), on a square
    of FILL: the launcher cuts the square to its own shape. Shrinking samples the icon's pixels
    (box filter) and lays them over the fill by their alpha."""
    w, h, rows = read_png(icon_path)
    inner = round(size * 0.8)
    off = (size - inner) // 2
    out = [bytearray(fill + (255,)) * size for _ in range(size)]
    for y in range(inner):
        y0, y1 = y * h // inner, max((y + 1) * h // inner, y * h // inner + 1)
        for x in range(inner):
            x0, x1 = x * w // inner, max((x + 1) * w // inner, x * w // inner + 1)
            acc, n = [0, 0, 0, 0], 0
            for sy in range(y0, y1):
                r = rows[sy]
                for sx in range(x0, x1):
                    a = r[sx * 4 + 3]
                    acc[0] += r[sx * 4] * a
                    acc[1] += r[sx * 4 + 1] * a
                    acc[2] += r[sx * 4 + 2] * a
                    acc[3] += a
                    n += 1
            a = acc[3] / (255 * n)
            px = out[off + y]
            for c in range(3):
                colour = acc[c] / acc[3] if acc[3] else 0
                px[(off + x) * 4 + c] = round(colour * a + fill[c] * (1 - a))
    write_png(out_path, size, size, out)


def paint_icons(game, out_dir, fill):
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out_dir, f"icon-{size}.png")
        if os.path.exists(path):
            os.remove(path)
        subprocess.run([game, "--icon", str(size), path], check=True)
        w, h, _ = read_png(path)
        if (w, h) != (size, size):
            sys.exit(f"{path}: {w}x{h}, not {size}x{size}")
        maskable(path, os.path.join(out_dir, f"maskable-{size}.png"), size, fill)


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

    with open(os.path.join(HERE, "manifest.webmanifest")) as f:
        manifest = json.load(f)
    colour = manifest["background_color"].lstrip("#")
    paint_icons(args.game, os.path.join(build_dir, "icons"),
                tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)))
    shutil.copyfile(os.path.join(HERE, "manifest.webmanifest"),
                    os.path.join(build_dir, "manifest.webmanifest"))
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
