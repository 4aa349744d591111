# Sourced by the build scripts: compile through ccache when it is there, with its cache outside the clone
# (FW_CCACHE_DIR, default ~/.cache/freewheel-ccache) and paths taken relative to the checkout, so several
# checkouts of the game share one cache.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR=${FW_CCACHE_DIR:-${CCACHE_DIR:-$HOME/.cache/freewheel-ccache}}
  export CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
