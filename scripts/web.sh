#!/usr/bin/env bash
# The game in a web browser.
#
#   scripts/web.sh build            builds the page into build/web/ (index.html, freewheel.js/.wasm/.data)
#   scripts/web.sh serve [PORT]     serves build/web/ on http://127.0.0.1:PORT/ (default 8080)
#   scripts/web.sh test [SCN...]    runs scenarios inside the page in headless Chromium (default: the page's own)
#   scripts/web.sh bench [WxH[@R]]  frame rates of the benchmark rides inside the page (default 1280x720),
#                                   [--touch] [--quality Q] [RIDE...]; then a first visit's download size
#
# Everything comes from Debian's packages: emscripten, and the source packages of SDL2, Bullet, FreeType and
# SQLite, which are built with emscripten into a cache outside the clone (FW_WEB_CACHE, default
# ~/.cache/freewheel-web), so only the first build is slow. The browser test drives Debian's chromium with playwright-core from npm, kept in
# the same cache.
set -euo pipefail
# A failing step inside $(...) stops the script too, so a half-built library set is never stamped as done.
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD
cache=${FW_WEB_CACHE:-$HOME/.cache/freewheel-web}
jobs=${FW_JOBS:-$(nproc)}
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    # Messages go to stderr: the functions that call this print their result on stdout.
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq >&2
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}

# apt-get source needs a deb-src line; Debian 12's default sources have none.
ensure_deb_src() {
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "Adding a deb-src line for $codename main" >&2
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
      "$codename" /usr/share/keyrings/debian-archive-keyring.gpg |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/freewheel-src.sources >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq >&2
  fi
}

# Unpacks Debian's source package $1 into $cache/src once; prints its folder.
source_of() {
  local pkg=$1 dir
  dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" 2>/dev/null | head -n 1 || true)
  if [[ -z "$dir" ]]; then
    ensure_deb_src
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web.sh: apt-get source $pkg failed" >&2
      exit 1
    }
    dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n 1)
  fi
  echo "$dir"
}

# Runs a dependency's build step with its output in $cache/build/$1.log; a failure shows the log's end.
logged() {
  local log=$cache/build/$1.log
  shift
  "$@" >>"$log" 2>&1 || {
    echo "web.sh: failed: $*" >&2
    echo "--- the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  }
}

build_deps() {
  need_packages emscripten dpkg-dev python3 chromium
  # SQLite's source package makes its single-file form with tclsh.
  command -v tclsh >/dev/null || need_packages tcl
  # Node.js may come from elsewhere than Debian; Debian's is taken only when there is none.
  command -v node >/dev/null && command -v npm >/dev/null || need_packages nodejs npm
  local emver stamp prefix
  emver=$(emcc --version | head -n 1 | md5sum | cut -c1-8)
  prefix=$cache/prefix-$emver
  stamp=$prefix/.done-5
  if [[ -f $stamp ]]; then
    echo "$prefix"
    return
  fi
  rm -rf "$prefix" "$cache/build"
  mkdir -p "$prefix/include" "$prefix/lib" "$cache/build"
  local sdl bullet sqlite freetype
  sdl=$(source_of libsdl2 libsdl2)
  freetype=$(source_of freetype freetype)
  bullet=$(source_of bullet bullet)
  sqlite=$(source_of sqlite3 sqlite3)

  echo "Building SDL2 for the browser from $sdl" >&2
  logged sdl2 emcmake cmake -S "$sdl" -B "$cache/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  logged sdl2 emmake make -C "$cache/build/sdl2" -j "$jobs" install

  echo "Building Bullet for the browser from $bullet" >&2
  logged bullet emcmake cmake -S "$bullet" -B "$cache/build/bullet" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  logged bullet emmake make -C "$cache/build/bullet" -j "$jobs" BulletDynamics BulletCollision LinearMath
  cp "$cache"/build/bullet/src/{BulletDynamics,BulletCollision,LinearMath}/lib*.a "$prefix/lib/"
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet/src" && find btBulletCollisionCommon.h btBulletDynamicsCommon.h BulletCollision BulletDynamics \
    LinearMath -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)

  echo "Building FreeType for the browser from $freetype" >&2
  logged freetype emcmake cmake -S "$freetype" -B "$cache/build/freetype" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  logged freetype emmake make -C "$cache/build/freetype" -j "$jobs" install

  echo "Building SQLite for the browser from $sqlite" >&2
  mkdir -p "$cache/build/sqlite"
  (cd "$cache/build/sqlite" && logged sqlite "$sqlite/configure" && logged sqlite make sqlite3.c)
  # No write-ahead log in the browser (it needs shared memory); the store falls back to a rollback journal.
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL \
    -c "$cache/build/sqlite/sqlite3.c" -o "$cache/build/sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build/sqlite/sqlite3.o"
  cp "$cache/build/sqlite/sqlite3.h" "$prefix/include/"

  # Header-only libraries, from the same Debian packages the desktop build uses.
  need_packages libspdlog-dev libfmt-dev nlohmann-json3-dev libstb-dev libtinygltf-dev
  cp -r /usr/include/spdlog /usr/include/fmt /usr/include/nlohmann "$prefix/include/"
  mkdir -p "$prefix/include/stb" && cp /usr/include/stb/*.h "$prefix/include/stb/"
  cp /usr/include/tiny_gltf.h "$prefix/include/"
  touch "$stamp"
  echo "$prefix"
}

build() {
  local prefix
  # emscripten's tools need Debian's JavaScript modules, which a Node.js from elsewhere does not search.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  prefix=$(build_deps | tail -n 1)
  # shellcheck source=scripts/ccache-env.sh
  source scripts/ccache-env.sh
  emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_WEB_PREFIX="$prefix" >/dev/null
  cmake --build build/web-cmake -j "$jobs" --target freewheel
  mkdir -p build/web
  cp build/web-cmake/freewheel.js build/web-cmake/freewheel.wasm build/web-cmake/freewheel.data build/web/
  cp web/shell.html build/web/index.html
  page_files
  echo "Built build/web/ (scripts/web.sh serve to play)"
}

# The files of an installable page beside the game: its manifest and icons, and the service worker named
# after this build (a new build is a new worker, which fetches the new files). Each text and program file
# gets a gzip twin, which scripts/webserve.py sends to browsers that accept it.
page_files() {
  mkdir -p build/web/icons
  cp web/manifest.webmanifest build/web/
  cp web/icons/icon-192.png web/icons/icon-512.png build/web/icons/
  local id
  id=$(cat build/web/index.html build/web/freewheel.js build/web/freewheel.wasm build/web/freewheel.data \
    build/web/manifest.webmanifest | md5sum | cut -c1-12)
  sed "s/@FW_BUILD@/$id/" web/sw.js >build/web/sw.js
  local f
  for f in index.html freewheel.js freewheel.wasm freewheel.data manifest.webmanifest sw.js; do
    gzip -9 -n -k -f "build/web/$f"
  done
}

serve() {
  local port=${1:-8080}
  [[ -f build/web/index.html ]] || build
  echo "Serving the game at http://127.0.0.1:$port/"
  exec python3 scripts/webserve.py build/web "$port"
}

web_test() {
  build
  local tools=$cache/node
  if [[ ! -d $tools/node_modules/playwright-core ]]; then
    mkdir -p "$tools"
    (cd "$tools" && npm install --silent --no-audit --no-fund playwright-core@1 >/dev/null)
  fi
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  python3 scripts/webserve.py build/web "$port" >/dev/null 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
    sleep 0.1
  done
  FW_WEB_SERVER=$root/scripts/webserve.py NODE_PATH=$tools/node_modules node tests/web/run.mjs \
    "http://127.0.0.1:$port/" "$@"
}

# Frame rates of the benchmark rides inside the page (headless Chromium, software WebGL 2), then the size of
# a first visit's download. WxH is the page in CSS pixels; @RATIO its device pixel ratio (a phone:
# 915x412@2.625); --touch makes it a touch screen with the on-screen controls; --quality low|medium|high.
web_bench() {
  local size=1280x720 ratio=1 opts=() rides=()
  while (($#)); do
    case $1 in
      --touch) opts+=(--touch); shift ;;
      --quality) opts+=(--quality "$2"); shift 2 ;;
      *x*[0-9]) size=$1; shift ;;
      *) rides+=("$1"); shift ;;
    esac
  done
  if [[ $size == *@* ]]; then
    ratio=${size#*@}
    size=${size%@*}
  fi
  ((${#rides[@]})) || rides=(bench/rides/mountain.scn bench/rides/city.scn bench/rides/stunt.scn)
  web_test --bench "${size%x*}" "${size#*x}" --ratio "$ratio" "${opts[@]}" "${rides[@]}"
}

case ${1:-} in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) shift; web_test "$@" ;;
  bench) shift; web_bench "$@" ;;
  *) echo "usage: scripts/web.sh build | serve [PORT] | test [SCENARIO...] | bench [WxH[@RATIO]] [--touch] [--quality Q] [RIDE...]" >&2; exit 2 ;;
esac
