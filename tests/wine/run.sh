#!/bin/bash
# Runs one Windows console program under 64-bit Wine in a private, throwaway prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/prefix.sh"
prefix="$(pq_new_prefix)"
trap 'pq_drop_prefix "$prefix"' EXIT
out="$prefix/out.txt"
set +e
WINEPREFIX="$prefix" "$PQ_WINE" "$@" >"$out" 2>&1
rc=$?
set -e
cat "$out"
exit $rc
