#!/bin/sh
# The game under a file-size limit (ulimit -f): a write past the limit is refused like a write to a full disk
# (an error line, the values kept in memory), never the end of the game by SIGXFSZ.
#   file_size_limit.sh FREEWHEEL
set -u
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/save.scn" <<'SCN'
pref set TotalCoins 500
pref set MyMusic 1
wait 2
expect pref TotalCoins == 500
SCN
for blocks in 0 8; do
    rm -rf "$dir/data" "$dir/prefs.db"*
    # 8 blocks (4 KB) lets the database start and stops it on its first growth. The output goes through a
    # pipe: a file written by the game would be held to the same limit.
    { (ulimit -f "$blocks"; XDG_DATA_HOME="$dir/data" exec "$game" --headless --prefs "$dir/prefs.db" \
        --scenario "$dir/save.scn") 2>&1; echo "exit status $?"; } | cat >"$dir/out"
    status=$(sed -n 's/^exit status //p' "$dir/out")
    if [ "$status" -ne 0 ]; then
        echo "with ulimit -f $blocks the game ended with status $status (SIGXFSZ is $(kill -l XFSZ 2>/dev/null || echo 25)):"
        cat "$dir/out"
        exit 1
    fi
    if ! grep -q "largest size" "$dir/out"; then
        echo "with ulimit -f $blocks the game did not say why it cannot save:"
        cat "$dir/out"
        exit 1
    fi
    if ! grep -q "1 passed, 0 failed" "$dir/out"; then
        echo "with ulimit -f $blocks the scenario failed:"
        cat "$dir/out"
        exit 1
    fi
done
echo "the game played on under every file-size limit"
