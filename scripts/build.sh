#!/bin/bash
# Configures and builds the given presets (default: all four).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native asan win64 win32)
for preset in "${presets[@]}"; do
    echo "== build $preset"
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" -j"$(nproc)"
done
