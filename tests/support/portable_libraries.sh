#!/usr/bin/env bash
# The portable build's program links no library of the system but the C library and the GL driver: every
# library ldd shows must be one of those (SDL opens the window system and the sound server itself, at run time).
#   portable_libraries.sh PROGRAM
set -euo pipefail
program=$1
allowed='^(linux-vdso\.so|ld-linux[-a-z0-9_]*\.so|libc\.so|libm\.so|libpthread\.so|libdl\.so|librt\.so|libGLESv2\.so|libEGL\.so|libGLdispatch\.so)'
listing=$(ldd "$program")
bad=$(awk '{print $1}' <<<"$listing" | sed 's|.*/||' | grep -Ev "$allowed" || true)
if [[ -n $bad ]]; then
  echo "FAIL: $program links libraries of the system it should carry itself:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$program links only:" $(awk '{print $1}' <<<"$listing")
