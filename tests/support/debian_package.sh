#!/usr/bin/env bash
# The Debian package as a player gets it: cpack builds it from this build into a temporary folder, lintian
# checks it at its most pedantic (every tag is a failure but those docs/platform.md explains, which the
# package's overrides and the list below hold), and the package's files, unpacked elsewhere, start the game
# with their own data: --version, and a headless boot to the main menu.
#   debian_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/fw-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
deb=$(find "$work/out" -maxdepth 1 -name "freewheel_${version}_*.deb" | head -n 1)
[[ -n $deb ]] || fail "cpack made no freewheel_${version}_*.deb"

# binary-has-unneeded-section: the .comment section of the C runtime's own objects, which CPack's strip keeps
# (an information tag; docs/platform.md).
out=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
  --suppress-tags binary-has-unneeded-section "$deb" 2>&1 | grep -v "running with root privileges" || true)
echo "lintian --pedantic --display-info: ${out:-nothing to say}"
[[ -z $out ]] || fail "lintian has something to say"

dpkg-deb -x "$deb" "$work/root"
for f in usr/share/doc/freewheel/copyright usr/share/doc/freewheel/changelog.gz usr/share/man/man6/freewheel.6.gz; do
  [[ -f $work/root/$f ]] || fail "the package has no $f"
done
game=$work/root/usr/games/freewheel
[[ $("$game" --version) == "freewheel $version" ]] || fail "the package's program does not say its version"
mkdir -p "$work/home"
log=$(cd "$work" && HOME="$work/home" XDG_DATA_HOME= "$game" --headless --offline --seconds 5 2>&1) ||
  fail "the package's program did not run: $log"
grep -qF "Assets folder: $work/root/usr/share/freewheel" <<<"$log" || fail "the package's program did not use its own data: $log"
grep -qF "Scene loaded: MainMenu" <<<"$log" || fail "the package's program did not reach the main menu: $log"
echo "package $(basename "$deb"): lintian clean, starts with its own data"
