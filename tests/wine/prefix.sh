# Wine prefixes for tests: one base prefix made once, copied per use.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
PQ_WINE=/usr/lib/wine/wine64
PQ_WINESERVER=/usr/lib/wine/wineserver
PQ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PQ_BASE_PREFIX="$PQ_ROOT/build/wine/base-prefix"

# The base prefix is made by the end-to-end harness, so both suites share one recipe.
pq_base_prefix() {
    /usr/bin/python3 -c "import sys; sys.path.insert(0, '$PQ_ROOT/tests/e2e'); import wine; wine.ensure_base_prefix()"
}

pq_new_prefix() {
    pq_base_prefix
    local prefix
    prefix="$(mktemp -d "${TMPDIR:-/tmp}/pq-wine-XXXXXX")"
    cp -a "$PQ_BASE_PREFIX/." "$prefix/"
    echo "$prefix"
}

pq_drop_prefix() {
    WINEPREFIX="$1" "$PQ_WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$1"
}
