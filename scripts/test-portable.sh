#!/usr/bin/env bash
# The portable build (portable preset): clang and libc++, every library built from the sources scripts/sources.sh
# lays out (as for a phone), nothing of the system linked but the C library and the GL driver. Builds the game
# and the unit tests and runs them, a headless ride to the finish, the check of the program's libraries and the
# check of the Android project (ctest --preset portable). Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
jobs=${FW_JOBS:-$(nproc)}
FW_DEPS_SOURCES=$(scripts/sources.sh | tail -n 1)
export FW_DEPS_SOURCES
cmake --preset portable >/dev/null
cmake --build --preset portable -j "$jobs" --target freewheel unit_tests
# The long rides stay in the release run (scripts/long-tests.sh).
source scripts/long-tests.sh
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset portable -j "$jobs" -E "$FW_LONG_TESTS"
fi
exec ctest --preset portable -j "$jobs" -E "$FW_LONG_TESTS"
