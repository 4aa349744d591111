#!/bin/sh
# Writes the screenshots of docs/ui/lang: the menu, a store, the settings and the completion panel in German
# and Russian at 4:3 and 21:9 (a window under Xvfb; run from the repository after a release build).
# Usage: scripts/lang-shots.sh [BUILD_DIR]   (default build/release)
set -eu
build=${1:-build/release}
out=docs/ui/lang
for lang in de ru; do
    for shape in 4x3:960:720 21x9:1680:720; do
        name=${shape%%:*}
        size=${shape#*:}
        sed "s|OUT|$out/${lang}_$name|" $out/shots.scn > /tmp/fw-lang-shots.scn
        FW_LANG=$lang xvfb-run -a -s "-screen 0 1920x1080x24" "$build/freewheel" --width "${size%:*}" \
            --height "${size#*:}" --scenario /tmp/fw-lang-shots.scn | tail -n 1
    done
done
rm -f /tmp/fw-lang-shots.scn
