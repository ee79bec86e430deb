#!/usr/bin/env bash
# Payload decoding benchmark: our streaming decoder against xz and 7-Zip on the
# same cached stream. Exits 1 when a target is missed. Not part of ctest.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/native"
cache="$root/build/bench"

for tool in /usr/bin/time xz 7zz python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (Debian packages: time, xz-utils, 7zip, python3)" >&2; exit 1; }
done

[[ -f "$build/CMakeCache.txt" ]] || (cd "$root" && cmake --preset native)
cmake --build "$build" -j2 --target bench_decode make_payload

if [[ ! -f "$cache/payload.bin" || ! -f "$cache/payload.lzma" ]]; then
  echo "Making the 200 MB payload and its stream once (several minutes; cached in $cache)..."
  "$build/bench/make_payload" "$cache"
fi

exec python3 "$root/bench/compare.py" "$build/bench/bench_decode" "$cache"

# End-to-end install benchmark, run separately: python3 bench/install_bench.py
# Packs a 130-file package from payload.bin once (build/bench/install/), then
# times a silent install under Wine against xz decoding the same stream.
# Needs the native and win64 builds; exits 1 when the install target is missed.
