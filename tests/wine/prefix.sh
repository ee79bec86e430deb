# Wine prefixes for tests: one base prefix made once, copied per use.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
PQ_WINE=/usr/lib/wine/wine64
PQ_WINESERVER=/usr/lib/wine/wineserver
PQ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PQ_BASE_PREFIX="$PQ_ROOT/build/wine/base-prefix"

pq_base_prefix() {
    if [ ! -f "$PQ_BASE_PREFIX/.ready" ]; then
        mkdir -p "$(dirname "$PQ_BASE_PREFIX")"
        local lock="$PQ_BASE_PREFIX.lock"
        (
            flock 9
            if [ ! -f "$PQ_BASE_PREFIX/.ready" ]; then
                rm -rf "$PQ_BASE_PREFIX"
                WINEPREFIX="$PQ_BASE_PREFIX" "$PQ_WINE" wineboot -i >/dev/null 2>&1
                WINEPREFIX="$PQ_BASE_PREFIX" "$PQ_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
                WINEPREFIX="$PQ_BASE_PREFIX" "$PQ_WINESERVER" -w
                touch "$PQ_BASE_PREFIX/.ready"
            fi
        ) 9>"$lock"
    fi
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
