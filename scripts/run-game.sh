#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and starts it. Extra arguments go to the game
# (for example --headless --seconds 5, or --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/ccache-env.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target freewheel
exec build/release/freewheel "$@"
