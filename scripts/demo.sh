#!/bin/bash
# The main job: builds the sample package (sample resource library, demo
# suite, license) with pqpack, installs it silently under Wine into a private
# prefix, and shows what landed where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh native win64 win32
exec /usr/bin/python3 scripts/demo.py "$@"
