#!/usr/bin/env bash
# Builds the libraries of the browser build as static WebAssembly libraries,
# from Debian's source packages, with Debian's emscripten, into a cache
# outside the clone:
#
#   ${XDG_CACHE_HOME:-$HOME/.cache}/vornel-xo/web-deps/<key>/{include,lib,lib/pkgconfig,share}
#
# <key> names the emscripten version and a digest of the pinned versions,
# the flags, the patches and this script, so a change to any of them builds anew and a
# second run with the cache present only prints where it is.
#
#   scripts/web_deps.sh            build (or find) the libraries
#   scripts/web_deps.sh --print    print the prefix only (exit 1 if not built)
#   scripts/web_deps.sh --env      print shell exports for a build against it
#
# Environment: WEB_DEPS_CACHE overrides the cache folder, WEB_DEPS_JOBS the
# parallel jobs (default nproc), WEB_DEPS_CFLAGS the optimisation flags.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PATCHES=$ROOT/web/patches

# Debian source packages, pinned to revisions whose files all fetch from the
# archive here (zlib's +deb12u1 and libpng's +deb12u6 do not; pixman's
# Debian diff is missing, so its upstream tarball is built as is).
PINS=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "pixman=0.42.2-1"
  "cairo=1.16.0-7"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-ttf=2.20.1+dfsg-2"
  "sqlite3=3.40.1-2+deb12u2"
  "nlohmann-json3=3.11.2-2"
)
# Source packages whose Debian diff may be missing; the upstream tarball alone is used.
ORIG_ONLY="pixman"
CFLAGS_OPT=${WEB_DEPS_CFLAGS:--O2}
JOBS=${WEB_DEPS_JOBS:-$(nproc)}
CACHE=${WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vornel-xo/web-deps}
HOST_PACKAGES=(emscripten dpkg-dev autotools-dev cmake make pkg-config tcl fonts-dejavu-core xz-utils bzip2 patch)

SELF=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

log() { printf '[web-deps] %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else die "needs root for: $*"; fi
}

emscripten_version() {
  dpkg-query -W -f='${Version}' emscripten 2>/dev/null || true
}

# The key: emscripten's version plus a digest of everything that shapes the build
# (the pins, the flags, the patches and this script).
cache_key() {
  local em; em=$(emscripten_version)
  [ -n "$em" ] || em=none
  local digest
  digest=$( {
    printf '%s\n' "${PINS[@]}" "$CFLAGS_OPT" "$em"
    cat "$PATCHES"/*.patch
    cat "$SELF"
  } | sha256sum | cut -c1-12)
  printf 'emscripten-%s-%s\n' "${em%%~*}" "$digest"
}

print_env() {
  local p=$1
  cat <<EOF
export NODE_PATH=/usr/share/nodejs\${NODE_PATH:+:\$NODE_PATH}
export WEB_DEPS_PREFIX=$p
export EM_PKG_CONFIG_PATH=$p/lib/pkgconfig
export PKG_CONFIG_PATH=$p/lib/pkgconfig
EOF
}

install_host_packages() {
  missing=()
  for p in "${HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# A deb-src entry beside each deb entry of the system's own sources.
have_deb_src() {
  grep -rqsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
ensure_deb_src() {
  have_deb_src && return 0
  log "adding deb-src entries"
  tmp=$(mktemp)
  python3 - "$tmp" <<'PY'
import glob, re, sys
out = []
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in re.split(r'\n\s*\n', open(path).read().strip()):
        lines = [l for l in stanza.splitlines() if l.strip() and not l.lstrip().startswith('#')]
        fields = dict(l.split(':', 1) for l in lines if ':' in l and not l[0].isspace())
        if 'deb' in fields.get('Types', '').split() and fields.get('Enabled', 'yes').strip() != 'no':
            out.append('\n'.join('Types: deb-src' if l.startswith('Types:') else l for l in lines))
legacy = []
for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        for l in open(path):
            if re.match(r'\s*deb\s', l):
                legacy.append(re.sub(r'^\s*deb\s', 'deb-src ', l.rstrip('\n')))
    except FileNotFoundError:
        pass
if out:
    open(sys.argv[1] + '.sources', 'w').write('\n\n'.join(out) + '\n')
if legacy:
    open(sys.argv[1] + '.list', 'w').write('\n'.join(legacy) + '\n')
PY
  [ -s "$tmp.sources" ] && as_root install -m 644 "$tmp.sources" /etc/apt/sources.list.d/vornel-deb-src.sources
  [ -s "$tmp.list" ] && as_root install -m 644 "$tmp.list" /etc/apt/sources.list.d/vornel-deb-src.list
  rm -f "$tmp" "$tmp.sources" "$tmp.list"
  as_root apt-get update -qq
}

# fetch PIN: downloads the source package into $SRC/<pkg>_<version>/ once.
fetch() {
  local pin=$1 pkg=${1%%=*} ver=${1#*=}
  local dir=$SRC/${pkg}_${ver#*:}
  [ -f "$dir/.fetched" ] && return 0
  mkdir -p "$dir"
  log "fetching $pin"
  if ! (cd "$dir" && apt-get source --download-only -qq "$pin" >"$dir/fetch.log" 2>&1); then
    case " $ORIG_ONLY " in
      *" $pkg "*) ls "$dir"/*.orig.tar.* >/dev/null 2>&1 || die "no upstream tarball for $pin (see $dir/fetch.log)" ;;
      *) cat "$dir/fetch.log" >&2; die "cannot fetch $pin" ;;
    esac
  fi
  touch "$dir/.fetched"
}

# unpack PKG: the source tree of PKG in $BUILD/src/PKG, Debian's patches applied.
unpack() {
  local pkg=$1 pin dir
  for pin in "${PINS[@]}"; do [ "${pin%%=*}" = "$pkg" ] && break; done
  local ver=${pin#*=}
  dir=$SRC/${pkg}_${ver#*:}
  mkdir -p "$BUILD/src"
  rm -rf "${BUILD:?}/src/$pkg"
  local dsc; dsc=$(ls "$dir"/*.dsc)
  if ! case " $ORIG_ONLY " in *" $pkg "*) true ;; *) false ;; esac \
     || compgen -G "$dir/*.debian.tar.*" >/dev/null || compgen -G "$dir/*.diff.gz" >/dev/null; then
    (cd "$BUILD/src" && dpkg-source --no-check -x "$dsc" "$pkg" >/dev/null)
    # Debian's patches may touch configure.ac or Makefile.am, which would make
    # make rerun the autotools (not installed); the shipped outputs are used.
    (cd "$BUILD/src/$pkg" && find . \( -name aclocal.m4 -o -name configure -o -name Makefile.in \
       -o -name config.h.in \) -print0 | xargs -0 -r touch)
  else
    mkdir -p "$BUILD/src/$pkg"
    tar -xf "$(ls "$dir"/*.orig.tar.* | grep -v '\.asc$' | head -1)" -C "$BUILD/src/$pkg" --strip-components=1
  fi
  echo "$BUILD/src/$pkg"
}

# --- build recipes ---
upstream_version() { # PKG: the upstream part of its pinned version
  local pin
  for pin in "${PINS[@]}"; do
    if [ "${pin%%=*}" = "$1" ]; then
      local v=${pin#*=}; v=${v#*:}; v=${v%-*}; echo "${v%%+*}"; return
    fi
  done
}

write_pc() { # NAME VERSION REQUIRES LIBS
  cat > "$STAGE/lib/pkgconfig/$1.pc" <<PC
prefix=$STAGE
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 (static, WebAssembly)
Version: $2
Requires: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir}/SDL2
PC
}

cmake_build() { # source-dir build-dir cmake-args...
  local s=$1 b=$2; shift 2
  emcmake cmake -S "$s" -B "$b" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=$CFLAGS_OPT -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELEASE=$CFLAGS_OPT -DNDEBUG" "-DCMAKE_INSTALL_PREFIX=$STAGE" \
    "-DCMAKE_PREFIX_PATH=$STAGE" "-DCMAKE_FIND_ROOT_PATH=$STAGE" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
}

build_zlib() {
  local s; s=$(unpack zlib)
  cd "$s"
  emconfigure ./configure --static --prefix="$STAGE" --libdir="$STAGE/lib"
  emmake make -j"$JOBS" libz.a
  emmake make install
}

build_libpng() {
  local s; s=$(unpack libpng1.6)
  cmake_build "$s" "$s/_b" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_INCLUDE_DIR="$STAGE/include" -DZLIB_LIBRARY="$STAGE/lib/libz.a"
}

build_pixman() {
  local s; s=$(unpack pixman)
  cd "$s"
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$STAGE" --disable-shared --enable-static \
    --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 \
    --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-iwmmxt --disable-mips-dspr2 \
    --disable-gcc-inline-asm --disable-gtk --disable-libpng --disable-timers
  emmake make -C pixman -j"$JOBS"
  emmake make -C pixman install
  emmake make install-pkgconfigDATA
}

build_cairo() {
  local s; s=$(unpack cairo)
  cd "$s"
  patch -p1 < "$PATCHES/cairo-1.16.0-spline-callbacks.patch"
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess build/  # 2018's do not know emscripten
  # Image surfaces only: no X, no GL, no fonts of its own (text is SDL2_ttf's),
  # no threads (the libraries are built for a single-threaded page).
  CFLAGS="$CFLAGS_OPT -DCAIRO_NO_MUTEX=1" \
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$STAGE" --disable-shared --enable-static \
    --enable-png --disable-ft --disable-fc --disable-xlib --disable-xlib-xrender --disable-xcb \
    --disable-xlib-xcb --disable-xcb-shm --disable-qt --disable-quartz --disable-win32 \
    --disable-os2 --disable-beos --disable-drm --disable-gallium --disable-gl --disable-glesv2 \
    --disable-glesv3 --disable-cogl --disable-directfb --disable-vg --disable-egl --disable-glx \
    --disable-wgl --disable-script --disable-ps --disable-pdf --disable-svg --disable-tee \
    --disable-xml --disable-interpreter --disable-trace --disable-symbol-lookup \
    --disable-gobject --disable-valgrind --disable-full-testing --disable-pthread \
    ax_cv_c_float_words_bigendian=no
  emmake make -C src -j"$JOBS" libcairo.la
  emmake make -C src install-libLTLIBRARIES install-cairoincludeHEADERS install-nodist_cairoincludeHEADERS \
    install-pkgconfigDATA
}

build_freetype() {
  local s; s=$(unpack freetype)
  # Plain TrueType fonts only: no compressed fonts, PNG glyphs, shaping or brotli.
  cmake_build "$s" "$s/_b" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2() {
  local s; s=$(unpack libsdl2)
  cmake_build "$s" "$s/_b" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
}

build_sdl2_ttf() {
  local s; s=$(unpack libsdl2-ttf)
  cmake_build "$s" "$s/_b" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$STAGE/lib/cmake/SDL2" \
    -DFREETYPE_INCLUDE_DIR_ft2build="$STAGE/include/freetype2" \
    -DFREETYPE_INCLUDE_DIR_freetype2="$STAGE/include/freetype2" \
    -DFREETYPE_LIBRARY="$STAGE/lib/libfreetype.a"
  # Its CMake writes a .pc file for shared builds only.
  write_pc SDL2_ttf "$(upstream_version libsdl2-ttf)" "sdl2 freetype2" -lSDL2_ttf
}

build_sqlite3() {
  local s; s=$(unpack sqlite3)
  cd "$s"
  # The amalgamation is generated with the host's compiler and tclsh.
  mkdir -p _host && cd _host
  CFLAGS= ../configure --disable-tcl >/dev/null
  make sqlite3.c sqlite3.h sqlite3ext.h >/dev/null
  local ver; ver=$(cat ../VERSION)
  emcc $CFLAGS_OPT -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE
  emar rcs "$STAGE/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$STAGE/include/"
  cat > "$STAGE/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$STAGE
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (amalgamation, single-threaded)
Version: $ver
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_nlohmann_json() {
  local s; s=$(unpack nlohmann-json3)
  cmake_build "$s" "$s/_b" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=OFF
}

build_fonts() {
  mkdir -p "$STAGE/share/fonts"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    "$STAGE/share/fonts/"
}

# --- main ---
step() { # NAME: runs build_NAME in a shell of its own (so that errors stop it), logged.
  local name=$1 t0=$SECONDS
  if WEB_DEPS_KEY=$KEY bash "$SELF" --step "$name" >"$BUILD/logs/$name.log" 2>&1; then
    log "built $name ($((SECONDS - t0)) s)"
  else
    log "FAILED $name; the end of $BUILD/logs/$name.log:"
    tail -n 40 "$BUILD/logs/$name.log" >&2
    return 1
  fi
}

case "${1:-}" in
  --print|--env)
    command -v emcc >/dev/null || exit 1
    PREFIX=$CACHE/$(cache_key)
    [ -f "$PREFIX/.complete" ] || exit 1
    if [ "$1" = --print ]; then echo "$PREFIX"; else print_env "$PREFIX"; fi
    exit 0 ;;
  --step) [ $# = 2 ] || die "--step NAME" ;;
  "") install_host_packages ;;
  *) die "unknown argument: $1" ;;
esac

# A step takes the key from the build that started it, even if this file changed since.
if [ "${1:-}" = --step ]; then KEY=${WEB_DEPS_KEY:?--step is started by the build}; else KEY=$(cache_key); fi
PREFIX=$CACHE/$KEY
STAGE=$PREFIX
SRC=$CACHE/sources
BUILD=$CACHE/build-$KEY
export EM_PKG_CONFIG_PATH=$STAGE/lib/pkgconfig
export CFLAGS="$CFLAGS_OPT" CXXFLAGS="$CFLAGS_OPT"

if [ "${1:-}" = --step ]; then
  set -x
  "build_$2"
  exit 0
fi

# One build at a time per cache: two at once would delete and rewrite each other's build folder
# and sources. The one that waited finds the other's result complete, or builds after it.
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
  log "waiting for another build into $CACHE"
  flock 9
fi

if [ -f "$PREFIX/.complete" ]; then
  log "cached: $PREFIX"
  echo "$PREFIX"
  exit 0
fi

T0=$SECONDS
ensure_deb_src
mkdir -p "$SRC"
for pin in "${PINS[@]}"; do fetch "$pin"; done

# Installed in place; .complete is written last, so a broken build is redone.
rm -rf "$BUILD" "$PREFIX"
mkdir -p "$BUILD/logs" "$STAGE"/{include,lib/pkgconfig,share}
log "building into $PREFIX with $JOBS jobs"
# Independent chains at once; each library's own build uses all jobs.
pids=()
( step pixman ) & p_pixman=$!
( step zlib && step libpng ) & p_png=$!
( step freetype && step sdl2 && step sdl2_ttf ) & pids+=($!)
( step sqlite3 && step nlohmann_json && step fonts ) & pids+=($!)
ok=1
wait "$p_pixman" || ok=0
wait "$p_png" || ok=0
if [ $ok = 1 ]; then step cairo || ok=0; fi
for p in "${pids[@]}"; do wait "$p" || ok=0; done
[ $ok = 1 ] || die "build failed; logs in $BUILD/logs"

# Static libraries only: a plain `pkg-config --libs` gives what a static link
# needs, so the private requirements and libraries are made public.
rm -rf "$STAGE"/lib/*.la "$STAGE/bin" "$STAGE/share/man" "$STAGE/share/doc"
mv "$STAGE"/share/pkgconfig/*.pc "$STAGE/lib/pkgconfig/"
python3 - "$STAGE"/lib/pkgconfig/*.pc <<'PY'
import re, sys
for path in sys.argv[1:]:
    lines = open(path).read().splitlines()
    merged = {'Requires': [], 'Libs': []}
    for l in lines:
        m = re.match(r'^(Requires|Libs)(?:\.private)?:(.*)$', l)
        if m and m.group(2).strip():
            merged[m.group(1)].append(m.group(2).strip())
    out, done = [], set()
    for l in lines:
        m = re.match(r'^(Requires|Libs)(?:\.private)?:', l)
        if not m:
            out.append(l)
        elif m.group(1) not in done:
            done.add(m.group(1))
            out.append(m.group(1) + ': ' + ' '.join(merged[m.group(1)]))
    open(path, 'w').write('\n'.join(out) + '\n')
PY
{
  echo "emscripten $(emscripten_version)"
  printf '%s\n' "${PINS[@]}"
  echo "cflags $CFLAGS_OPT"
  echo "cold build $((SECONDS - T0)) s with $JOBS jobs on $(nproc) cores"
} > "$STAGE/VERSIONS"
print_env "$PREFIX" > "$PREFIX/env.sh"
touch "$PREFIX/.complete"
rm -rf "$BUILD"
log "done in $((SECONDS - T0)) s: $PREFIX"
echo "$PREFIX"
