#!/usr/bin/env bash
# The installed program on its own: installs the build into a folder, copies that folder elsewhere and runs the
# copy with the source tree hidden (a private mount namespace puts an empty folder over it, when the machine
# allows one). The copy must print its version, boot and find its own assets, draw its texts with a font it
# can read, and ride a scenario to its end. Under a display it also shows the main menu in a window.
#   installed_copy.sh BUILD_DIR SOURCE_DIR SCENARIO PICTURE_CHECK VERSION
set -euo pipefail
build=$1 source=$2 scenario=$3 picture_check=$4 version=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/fw-installed-XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/stage" >/dev/null
cp -a "$work/stage" "$work/copy"
rm -rf "$work/stage"
cp "$scenario" "$work/ride.scn"
mkdir -p "$work/home"
game=$work/copy/games/freewheel

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the copy in $work, with its own home folder, hiding the source tree when a mount namespace can be made.
hide=no
if unshare -m --propagation private true 2>/dev/null; then hide=yes; fi
run() {
  if [[ $hide == yes ]]; then
    unshare -m --propagation private /bin/sh -c \
      'mount -t tmpfs -o ro none "$1" && shift && cd "$0" && exec "$@"' "$work" "$source" \
      env HOME="$work/home" XDG_DATA_HOME= "$@"
  else
    (cd "$work" && HOME="$work/home" XDG_DATA_HOME= "$@")
  fi
}
[[ $hide == yes ]] && echo "source tree $source hidden from the copy" ||
  echo "no mount namespace here: the source tree stays visible; the copy must still not use it"

out=$(run "$game" --version) || fail "--version failed"
[[ $out == "freewheel $version" ]] || fail "--version printed '$out'"

# Boot to the main menu, headless.
log=$(run "$game" --headless --offline --seconds 5 2>&1) || fail "the copy did not run: $log"
grep -qF "Assets folder: $work/copy/share/freewheel" <<<"$log" || fail "the copy did not use its own assets: $log"
grep -qF "Scene loaded: MainMenu" <<<"$log" || fail "the copy did not reach the main menu: $log"
if grep -qiE "cannot be read|couldn.t be (read|loaded)|could not (open|read|load)|no such file" <<<"$log"; then
  fail "the copy could not read its files: $(grep -iE "couldn.t be read|could not|no such file" <<<"$log")"
fi

# A ride to the finish.
log=$(run "$game" --headless --scenario ride.scn 2>&1) || fail "the scenario failed with the copy: $log"
grep -qE "^[0-9]+ passed, 0 failed" <<<"$log" || fail "no scenario result: $log"

# In a window: the main menu drawn, with its texts (a blank or text-less frame fails the picture check).
if [[ -n ${DISPLAY:-} ]]; then
  run "$game" --offline --scene MainMenu --seconds 2 --screenshot "$work/menu.png" >/dev/null 2>&1 ||
    fail "the copy did not open a window"
  "$picture_check" "$work/menu.png" || fail "the copy's main menu looks blank"
  [[ -n ${FW_KEEP_PICTURE:-} ]] && cp "$work/menu.png" "$FW_KEEP_PICTURE"
fi
echo "installed copy: boots, finds its assets, rides"
