#!/usr/bin/env bash
# Builds the unit tests with clang and libc++ (the C++ library of the Android NDK, libcxx preset) and runs them,
# so code that only builds with GCC's library is caught here. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
jobs=${FW_JOBS:-$(nproc)}
cmake --preset libcxx >/dev/null
cmake --build --preset libcxx -j "$jobs" --target unit_tests
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset libcxx -j "$jobs"
fi
exec ctest --preset libcxx -j "$jobs"
