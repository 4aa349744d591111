#!/usr/bin/env bash
# The game in a web browser.
#
#   scripts/web.sh build            builds the page into build/web/ (index.html, freewheel.js/.wasm/.data)
#   scripts/web.sh serve [PORT]     serves build/web/ on http://127.0.0.1:PORT/ (default 8080)
#   scripts/web.sh test [SCN...]    runs scenarios inside the page in headless Chromium (default: the page's own)
#   scripts/web.sh bench [WxH[@R]]  frame rates of the benchmark rides inside the page (default 1280x720),
#                                   [--touch] [--quality Q] [--leave-out PASSES] [RIDE...]; then a first
#                                   visit's download size
#
# Everything comes from Debian's packages: emscripten, and the source packages of every library the game links,
# fetched once by scripts/sources.sh (FW_DEPS_CACHE, default ~/.cache/freewheel-deps) and built with emscripten
# as part of the game's build (cmake/SourceDeps.cmake), through ccache. The browser test drives Debian's
# chromium with playwright-core from npm, kept in FW_WEB_CACHE (default ~/.cache/freewheel-web).
set -euo pipefail
# A failing step inside $(...) stops the script too, so a half-built library set is never stamped as done.
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD
cache=${FW_WEB_CACHE:-$HOME/.cache/freewheel-web}
jobs=${FW_JOBS:-$(nproc)}
# shellcheck source=scripts/packages.sh
source scripts/packages.sh

# The browser's tools, and the libraries' sources (scripts/sources.sh): CMake builds the libraries with
# emscripten as part of the game's build (cmake/SourceDeps.cmake), through ccache. Prints the sources folder.
build_deps() {
  need_packages emscripten dpkg-dev python3 chromium
  # Node.js may come from elsewhere than Debian; Debian's is taken only when there is none.
  command -v node >/dev/null && command -v npm >/dev/null || need_packages nodejs npm
  scripts/sources.sh | tail -n 1
}

build() {
  local sources
  # emscripten's tools need Debian's JavaScript modules, which a Node.js from elsewhere does not search.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  sources=$(build_deps)
  # shellcheck source=scripts/ccache-env.sh
  source scripts/ccache-env.sh
  emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_DEPS_SOURCES="$sources" >/dev/null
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
  mkdir -p build/web/icons build/web/lang
  cp web/manifest.webmanifest build/web/
  cp web/icons/icon-192.png web/icons/icon-512.png build/web/icons/
  # The catalogues also go beside the page, whose own notices read them before the game's data is there.
  rm -f build/web/lang/*
  cp assets/lang/*.json build/web/lang/
  local id languages
  languages=$(cd build/web/lang && ls -- *.json | sed 's/\.json$//' | tr '\n' ' ' | sed 's/ $//')
  id=$(cat build/web/index.html build/web/freewheel.js build/web/freewheel.wasm build/web/freewheel.data \
    build/web/manifest.webmanifest build/web/lang/*.json | md5sum | cut -c1-12)
  sed -e "s/@FW_BUILD@/$id/" -e "s/@FW_LANGUAGES@/$languages/" web/sw.js >build/web/sw.js
  local f
  for f in index.html freewheel.js freewheel.wasm freewheel.data manifest.webmanifest sw.js; do
    gzip -9 -n -k -f "build/web/$f"
  done
  gzip -9 -n -k -f build/web/lang/*.json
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
  local status=0
  FW_WEB_SERVER=$root/scripts/webserve.py NODE_PATH=$tools/node_modules node tests/web/run.mjs \
    "http://127.0.0.1:$port/" "$@" || status=$?
  # The page's own checks also show that its packed files follow the tree.
  if ((!$#)); then added_scenario_check "http://127.0.0.1:$port/" || status=1; fi
  return $status
}

# A scenario file added under tests/ after a build is in the page at the next build, and gone again once it is
# removed (the page then ends its run at once with status 2).
added_scenario_check() {
  local url=$1 ok=1 status log
  added_scn=tests/web/added-by-web-test-$$.scn
  trap 'rm -f "$added_scn"; kill $server 2>/dev/null || true' EXIT
  printf '# Written and removed again by scripts/web.sh test.\nexpect scene Boot\n' >"$added_scn"
  for want in 0 2; do
    log=$(build 2>&1) || { echo "$log" | tail -n 20; return 1; }
    status=0
    NODE_PATH=$cache/node/node_modules node tests/web/run.mjs "$url" "$added_scn" >/dev/null || status=$?
    local what="a scenario added after a build: found"
    ((want == 0)) || what="a scenario removed after a build: gone"
    if ((status == want)); then echo "$what"; else echo "${what%:*}: FAILED (status $status, wanted $want)"; ok=0; fi
    rm -f "$added_scn"
  done
  ((ok))
}

# Frame rates of the benchmark rides inside the page (headless Chromium, software WebGL 2), then the size of
# a first visit's download. WxH is the page in CSS pixels; @RATIO its device pixel ratio (a phone:
# 915x412@2.625); --touch makes it a touch screen with the on-screen controls; --quality low|medium|high;
# --leave-out shadow,scene,sky,upscale,2d draws a frame without those passes, to see what each costs.
web_bench() {
  local size=1280x720 ratio=1 opts=() rides=()
  while (($#)); do
    case $1 in
      --touch) opts+=(--touch); shift ;;
      --quality) opts+=(--quality "$2"); shift 2 ;;
      --leave-out) opts+=(--leave-out "$2"); shift 2 ;;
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
  *) echo "usage: scripts/web.sh build | serve [PORT] | test [SCENARIO...] | bench [WxH[@RATIO]] [--touch] [--quality Q] [--leave-out PASSES] [RIDE...]" >&2; exit 2 ;;
esac
