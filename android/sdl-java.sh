#!/usr/bin/env bash
# SDL's Java activity for the app: Debian's SDL source package leaves SDL's android-project out, so this takes
# the classes of org.libsdl.app from SDL's own 2.26.5 release archive (the version of SDL's C sources the app
# is built with), after checking the archive's SHA-256, and writes them with SDL's licence (zlib) to
# android/app/sdl/ (not committed). Run it once on the machine that builds the app (it has the network).
#   android/sdl-java.sh [ARCHIVE]     ARCHIVE: an already downloaded SDL2-2.26.5.tar.gz
set -euo pipefail
cd "$(dirname "$0")"
version=2.26.5
sha256=ad8fea3da1be64c83c45b1d363a6b4ba8fd60f5bde3b23ec73855709ec5eabf7
url=https://github.com/libsdl-org/SDL/releases/download/release-$version/SDL2-$version.tar.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive=${1:-}
if [[ -z $archive ]]; then
  archive=$work/SDL2-$version.tar.gz
  curl -fsSL -o "$archive" "$url"
fi
if ! echo "$sha256  $archive" | sha256sum -c --status; then
  echo "sdl-java.sh: $archive is not SDL $version's release archive (SHA-256 differs): nothing copied" >&2
  exit 1
fi
tar -xzf "$archive" -C "$work" "SDL2-$version/android-project/app/src/main/java" "SDL2-$version/LICENSE.txt"
rm -rf app/sdl
mkdir -p app/sdl
cp -r "$work/SDL2-$version/android-project/app/src/main/java" app/sdl/java
cp "$work/SDL2-$version/LICENSE.txt" app/sdl/LICENSE.txt
echo "SDL $version's Java activity is in android/app/sdl/java"
