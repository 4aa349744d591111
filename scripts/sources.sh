#!/usr/bin/env bash
# The sources of every library the game links, for the builds that take nothing from the system (the browser,
# Android, the portable preset; cmake/SourceDeps.cmake builds them): Debian 12's source packages, fetched with
# `apt-get source` into a cache outside the clone (FW_DEPS_CACHE, default ~/.cache/freewheel-deps) once, and laid
# out under fixed names:
#
#   sources/SDL2 bullet freetype sqlite spdlog fmt json tinygltf stb
#
# sqlite/ holds SQLite's single-file form (sqlite3.c, sqlite3.h), which its own build makes with tclsh.
# Prints the sources folder (pass it as FW_DEPS_SOURCES). cmake/SourceDeps.cmake checks each library's version.
#
#   scripts/sources.sh [FOLDER]     FOLDER: where to lay the sources out (default: FW_DEPS_CACHE/sources)
set -euo pipefail
shopt -s inherit_errexit
cache=${FW_DEPS_CACHE:-$HOME/.cache/freewheel-deps}
out=${1:-$cache/sources}
# shellcheck source=scripts/packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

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

# Unpacks Debian's source package $1 (its folder starts with $2) into $cache/src once; prints its folder.
source_of() {
  local pkg=$1 dir
  dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" 2>/dev/null | head -n 1 || true)
  if [[ -z "$dir" ]]; then
    ensure_deb_src
    mkdir -p "$cache/src"
    echo "Fetching the source package $pkg" >&2
    (cd "$cache/src" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "sources.sh: apt-get source $pkg failed" >&2
      exit 1
    }
    dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n 1)
  fi
  echo "$dir"
}

stamp=$out/.done-1
if [[ -f $stamp ]]; then
  echo "$out"
  exit 0
fi
need_packages dpkg-dev tcl
mkdir -p "$out"
# name in the layout, source package, the folder apt-get source unpacks it to
while read -r name pkg folder; do
  dir=$(source_of "$pkg" "$folder")
  ln -sfn "$dir" "$out/$name"
done <<'EOF'
SDL2 libsdl2 libsdl2
bullet bullet bullet
freetype freetype freetype
spdlog spdlog spdlog
fmt fmtlib fmtlib
json nlohmann-json3 nlohmann-json3
tinygltf tinygltf tinygltf
stb libstb libstb
EOF

# SQLite's single-file form, made by its own build (host compiler and tclsh).
sqlite=$(source_of sqlite3 sqlite3)
work=$cache/build/sqlite
rm -rf "$work" "$out/sqlite"
mkdir -p "$work" "$out/sqlite"
echo "Making SQLite's single-file form from $sqlite" >&2
(cd "$work" && "$sqlite/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) || {
  echo "sources.sh: SQLite's sqlite3.c could not be made; the end of its log:" >&2
  tail -n 30 "$work"/*.log >&2
  exit 1
}
cp "$work/sqlite3.c" "$work/sqlite3.h" "$sqlite/LICENSE.md" "$sqlite/VERSION" "$out/sqlite/"
touch "$stamp"
echo "$out"
