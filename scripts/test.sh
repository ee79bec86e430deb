#!/bin/bash
# Runs every test: set-up, the four builds, unit tests (native, sanitized, and
# the Windows build under Wine), then the tool and end-to-end suites.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh native asan win64 win32
echo "== unit tests (native)"
ctest --test-dir build/native --output-on-failure -j2
echo "== unit tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
ctest --test-dir build/asan --output-on-failure -j2
echo "== unit tests (win64 under Wine)"
ctest --test-dir build/win64 --output-on-failure
echo "== tool and end-to-end tests"
/usr/bin/python3 -m pytest -q -n 3 tests/build tests/e2e
