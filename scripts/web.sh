#!/usr/bin/env bash
# The browser version, built with Debian's emscripten into build/web/.
#
#   bash scripts/web.sh          installs what it needs (as root), builds the libraries once,
#                                then the game for the browser and the headless core for node
#   bash scripts/web.sh deps     only the toolchain and the libraries (build/web/deps/prefix)
#   bash scripts/web.sh serve [PORT]   serves build/web/ on 127.0.0.1 (default: the first free
#                                port from 8080) and prints the address
#
# The libraries (SDL2, freetype, SDL2_ttf, SDL2_image, SQLite, libdeflate) are built static
# and without threads from Debian's source packages; the source entries apt needs for that
# are derived from this machine's own apt configuration, in a private apt state under
# build/web/deps, so the system's apt setup is left as it was. A second run finds the
# finished prefix and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
web=$root/build/web
deps=$web/deps
prefix=$deps/prefix
jobs=${MF_WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}
# Raised whenever the way the libraries are built changes, so an old prefix is rebuilt.
recipe=1

# Debian's emcc runs its JavaScript tools with the machine's node, which may not find
# Debian's node modules (acorn) on its own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

log() { echo "web: $*"; }

install_packages() {
  bash scripts/setup.sh play
  local packages=(emscripten nodejs python3 dpkg-dev tcl xz-utils)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "the browser build needs these packages; run as root:"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -qq "${missing[@]}" >/dev/null
}

# Writes, for every source apt reads, the matching deb-src entry: a deb822 stanza whose
# Types has "deb" becomes a copy with "Types: deb-src"; a one-line "deb " entry becomes
# "deb-src ". Files apt ignores (other suffixes) are ignored here too.
derive_source_entries() {
  local out=$1 f
  mkdir -p "$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (n > 0 && isdeb && !disabled) {
          for (i = 1; i <= n; i++) print lines[i]
          print ""
        }
        n = 0; isdeb = 0; disabled = 0
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        if (tolower($1) == "types:") {
          for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1
          lines[++n] = "Types: deb-src"
          next
        }
        if (tolower($1) == "enabled:" && tolower($2) == "no") disabled = 1
        lines[++n] = $0
      }
      END { flush() }
    ' "$f" >"$out/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$f" >"$out/$(basename "$f")"
  done
}

apt_private() {
  local a=$deps/apt
  apt-get -q \
    -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$a/sources.list.d" \
    -o Dir::State::Lists="$a/lists" -o Dir::Cache="$a/cache" \
    -o Debug::NoLocking=1 "$@"
}

fetch_sources() {
  local src=$deps/src
  mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$src"
  derive_source_entries "$deps/apt/sources.list.d"
  log "reading the source package lists"
  apt_private update >"$deps/apt/update.log" 2>&1 || { cat "$deps/apt/update.log"; exit 1; }
  local pkg
  for pkg in libsdl2 freetype libsdl2-ttf libsdl2-image sqlite3 libdeflate; do
    if ! compgen -G "$src/$pkg-[0-9]*/" >/dev/null; then
      log "apt-get source $pkg"
      (cd "$src" && apt_private source "$pkg" >"$deps/src/$pkg.log" 2>&1) || { cat "$deps/src/$pkg.log"; exit 1; }
    fi
  done
}

srcdir() { compgen -G "$deps/src/$1-[0-9]*/" | head -1; }

# Runs a build step quietly into its log; prints the log when it fails.
step() {
  local name=$1
  shift
  local t0=$SECONDS
  if ! "$@" >"$deps/logs/$name.log" 2>&1; then
    echo "web: building $name failed:" >&2
    tail -n 60 "$deps/logs/$name.log" >&2
    return 1
  fi
  log "$name built ($((SECONDS - t0)) s)"
}

cmake_lib() {
  local name=$1 src=$2
  shift 2
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$deps/build/$name" -j "$jobs"
  cmake --install "$deps/build/$name"
}

build_sdl2() {
  local b=$deps/build/sdl2
  rm -rf "$b" && mkdir -p "$b"
  cd "$b"
  emconfigure "$(srcdir libsdl2)configure" --host=wasm32-unknown-emscripten --prefix="$prefix" \
    --disable-shared --enable-static --disable-threads --disable-assembly --disable-cpuinfo CFLAGS=-O2
  emmake make -j "$jobs"
  emmake make install
}

build_freetype() {
  cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_ttf() {
  cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

build_image() {
  local off=() f
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  cmake_lib sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${off[@]}" \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF
}

build_sqlite() {
  # The Debian source is the full tree: make the amalgamation natively, then compile it.
  local b=$deps/build/sqlite
  rm -rf "$b" && mkdir -p "$b"
  cd "$b"
  "$(srcdir sqlite3)configure" --disable-tcl
  make sqlite3.c sqlite3.h
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h "$prefix/include/"
}

build_libdeflate() {
  local b=$deps/build/libdeflate
  rm -rf "$b" && cp -r "$(srcdir libdeflate)" "$b"
  cd "$b"
  emmake make -j "$jobs" libdeflate.a CC=emcc AR=emar CFLAGS=-O2
  mkdir -p "$prefix/lib" "$prefix/include"
  cp libdeflate.a "$prefix/lib/"
  cp libdeflate.h "$prefix/include/"
}

build_deps() {
  if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$recipe" ]; then
    return 0
  fi
  local t0=$SECONDS
  fetch_sources
  rm -rf "$prefix" "$deps/build"
  mkdir -p "$prefix" "$deps/logs" "$deps/build"
  # SDL2's configure runs its checks one at a time: the libraries that do not need it
  # build meanwhile.
  (step sdl2 build_sdl2) &
  local sdl=$!
  local ok=0
  { step freetype build_freetype && step sqlite build_sqlite && step libdeflate build_libdeflate; } || ok=1
  wait "$sdl" || ok=1
  [ $ok -eq 0 ] || exit 1
  step sdl2_ttf build_ttf
  step sdl2_image build_image
  echo "$recipe" >"$prefix/.complete"
  log "libraries ready in $((SECONDS - t0)) s: ${prefix#"$root"/}"
}

# The emscripten configure of the game: build/web/cmake, with the browser version's page
# put together in build/web/ (app/web) and the headless program for node in
# build/web/cmake/app/mergefight.js. The art bake runs natively (a host build of it).
build_web() {
  local b=$web/cmake t0=$SECONDS
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DMF_TESTS=OFF -DMF_BENCH=OFF -DMF_THREADS=OFF
    -DMF_WEB_DEPS_PREFIX="$prefix" -DMF_WEB_SITE_DIR="$web")
  [ "${CI:-}" = "true" ] && args+=(-DMF_WERROR=ON)
  if command -v ccache >/dev/null; then
    args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  emcmake cmake -S "$root" -B "$b" "${args[@]}" >"$web/configure.log" 2>&1 || { cat "$web/configure.log"; exit 1; }
  cmake --build "$b" -j "$jobs" --target all mf_float_check
  log "built in $((SECONDS - t0)) s: the page in build/web/, the node program build/web/cmake/app/mergefight.js"
}

# Serves build/web/ on 127.0.0.1: PORT, else the first free one from 8080.
serve() {
  local port=${1:-}
  [ -f "$web/index.html" ] || echo "web: build/web/index.html is not there yet (bash scripts/web.sh builds it)" >&2
  exec python3 - "$web" "$port" <<'EOF'
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".json": "application/json"}
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()
handler = functools.partial(Handler, directory=sys.argv[1])
ports = [int(sys.argv[2])] if sys.argv[2] else range(8080, 8100)
error = None
for port in ports:
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        break
    except OSError as e:
        error = e
else:
    sys.exit(f"web: cannot serve on 127.0.0.1: {error}")
print(f"Serving build/web/ at http://127.0.0.1:{server.server_port}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
EOF
}

case "${1:-}" in
  deps)
    install_packages
    build_deps
    ;;
  serve)
    serve "${2:-}"
    ;;
  "")
    install_packages
    build_deps
    build_web
    ;;
  *)
    echo "usage: $0 [deps|serve [PORT]]" >&2
    exit 2
    ;;
esac
