#!/usr/bin/env bash
# Prepares a Debian bookworm machine for building pqinst: installs the
# toolchain packages and cross-builds a static liblzma for both Windows
# targets into build/deps/TRIPLET. Safe to rerun; a warm run does no work.
set -euo pipefail

# One exact source version, so every machine links the same liblzma.
# If the mirror stops serving it, pick the new one from
# `apt-cache showsrc xz-utils` and bump it here.
readonly XZ_VERSION="5.4.1-1+deb12u2"

readonly PACKAGES=(
    cmake g++ make pkg-config
    mingw-w64 binutils-mingw-w64
    gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    gcc-mingw-w64-i686-win32 g++-mingw-w64-i686-win32
    wine64 xvfb xauth
    liblzma-dev xz-utils 7zip
    googletest libgtest-dev
    python3 python3-pytest python3-pytest-xdist
    osslsigncode openssl dpkg-dev time imagemagick
)
readonly TRIPLETS=(i686-w64-mingw32 x86_64-w64-mingw32)

# Only the raw LZMA1 coder is used, so the library needs no threads: that
# keeps it free of winpthread and of any Windows version floor.
readonly LZMA_CONFIGURE_FLAGS=(
    --enable-static --disable-shared --enable-threads=no
    --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo
    --disable-scripts --disable-doc --disable-nls
)

readonly DEBIAN_MIRROR="http://deb.debian.org/debian"
readonly SECURITY_MIRROR="http://deb.debian.org/debian-security"
readonly ARCHIVE_KEYRING="/usr/share/keyrings/debian-archive-keyring.gpg"
readonly APT_LOCK_WAIT_SECONDS=600

REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly REPO_ROOT
readonly DEPS_DIR="$REPO_ROOT/build/deps"
readonly SRC_DIR="$DEPS_DIR/src"
readonly XZ_UPSTREAM="${XZ_VERSION%-*}"
readonly XZ_TREE="$SRC_DIR/xz-utils-$XZ_UPSTREAM"
readonly APT_PRIVATE="$SRC_DIR/apt"

progress() { printf 'setup: %s\n' "$*"; }
die() { printf 'setup: error: %s\n' "$*" >&2; exit 1; }

# Prints the log of a failed step, since its output was kept off the terminal.
fail_with_log() {
    local what="$1" log="$2"
    tail -n 40 "$log" >&2 || true
    die "$what failed (full log: $log)"
}

# ---------------------------------------------------------------- packages

missing_packages() {
    local status
    status="$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)"
    local package
    for package in "${PACKAGES[@]}"; do
        grep -Fqx "$package installed" <<<"$status" || printf '%s\n' "$package"
    done
}

# DPkg::Lock::Timeout does not cover the lists lock taken by `update`, so a
# concurrent apt job is waited out here instead.
apt_get_update_waiting_for_lock() {
    local log deadline=$((SECONDS + APT_LOCK_WAIT_SECONDS))
    log="$(mktemp)"
    until apt-get -q "$@" update >"$log" 2>&1; do
        if ! grep -q 'Could not get lock' "$log" || ((SECONDS >= deadline)); then
            cat "$log" >&2
            rm -f "$log"
            die "apt-get update failed"
        fi
        sleep 5
    done
    rm -f "$log"
}

install_missing_packages() {
    local missing
    mapfile -t missing < <(missing_packages)
    if ((${#missing[@]} == 0)); then
        progress "packages: all present"
        return
    fi
    ((EUID == 0)) || die "installing ${missing[*]} needs root"
    progress "packages: installing ${missing[*]}"
    apt_get_update_waiting_for_lock -o DPkg::Lock::Timeout="$APT_LOCK_WAIT_SECONDS"
    DEBIAN_FRONTEND=noninteractive apt-get -q -y \
        -o DPkg::Lock::Timeout="$APT_LOCK_WAIT_SECONDS" \
        install --no-install-recommends "${missing[@]}"
}

# ----------------------------------------------------------- xz-utils source

write_private_source_list() {
    local list="$1"
    {
        printf 'deb-src [signed-by=%s] %s bookworm main\n' "$ARCHIVE_KEYRING" "$DEBIAN_MIRROR"
        printf 'deb-src [signed-by=%s] %s bookworm-updates main\n' "$ARCHIVE_KEYRING" "$DEBIAN_MIRROR"
        printf 'deb-src [signed-by=%s] %s bookworm-security main\n' "$ARCHIVE_KEYRING" "$SECURITY_MIRROR"
    } >"$list"
}

# The system's apt configuration and lists stay untouched: source indexes
# live in a private state folder under build/.
private_apt_options() {
    printf '%s\n' \
        -o "Dir::Etc::SourceList=$APT_PRIVATE/sources.list" \
        -o "Dir::Etc::SourceParts=/dev/null" \
        -o "Dir::State::Lists=$APT_PRIVATE/lists" \
        -o "Dir::Cache=$APT_PRIVATE/cache" \
        -o "APT::Sandbox::User=root"
}

fetch_xz_source() {
    if [[ "$(cat "$XZ_TREE/.debian-version" 2>/dev/null)" == "$XZ_VERSION" ]]; then
        return
    fi
    progress "liblzma: fetching xz-utils $XZ_VERSION source"
    mkdir -p "$APT_PRIVATE/lists/partial" "$APT_PRIVATE/cache/archives/partial" "$SRC_DIR/download"
    write_private_source_list "$APT_PRIVATE/sources.list"
    local options
    mapfile -t options < <(private_apt_options)
    apt_get_update_waiting_for_lock "${options[@]}"
    local download_log="$SRC_DIR/download.log"
    (cd "$SRC_DIR/download" &&
        apt-get -q "${options[@]}" source --download-only "xz-utils=$XZ_VERSION") \
        >"$download_log" 2>&1 ||
        fail_with_log "downloading xz-utils $XZ_VERSION (if the mirror dropped it, bump XZ_VERSION)" \
            "$download_log"

    rm -rf "$XZ_TREE"
    local log="$SRC_DIR/unpack.log"
    dpkg-source -x "$SRC_DIR/download/xz-utils_${XZ_VERSION#*:}.dsc" "$XZ_TREE" >"$log" 2>&1 ||
        fail_with_log "unpacking xz-utils" "$log"
    printf '%s\n' "$XZ_VERSION" >"$XZ_TREE/.debian-version"
}

# ---------------------------------------------------------- liblzma builds

lzma_stamp_text() {
    local triplet="$1"
    printf 'xz-utils %s for %s: %s\n' "$XZ_VERSION" "$triplet" "${LZMA_CONFIGURE_FLAGS[*]}"
}

lzma_is_current() {
    local triplet="$1" prefix="$DEPS_DIR/$1"
    [[ -f "$prefix/lib/liblzma.a" ]] &&
        [[ "$(cat "$prefix/.liblzma-stamp" 2>/dev/null)" == "$(lzma_stamp_text "$triplet")" ]]
}

build_lzma() {
    local triplet="$1"
    local prefix="$DEPS_DIR/$triplet" build="$SRC_DIR/build-$triplet"
    command -v "$triplet-gcc-posix" >/dev/null || die "$triplet-gcc-posix not found"
    progress "liblzma: building for $triplet"
    rm -rf "$prefix" "$build"
    mkdir -p "$build"
    (cd "$build" && "$XZ_TREE/configure" --host="$triplet" --prefix="$prefix" \
        CC="$triplet-gcc-posix" CFLAGS="-O2" "${LZMA_CONFIGURE_FLAGS[@]}") \
        >"$build/configure.log" 2>&1 || fail_with_log "configure for $triplet" "$build/configure.log"
    # Only the library subtree: the tools and tests are not needed.
    (make -C "$build/src/liblzma" -j"$(nproc)" && make -C "$build/src/liblzma" install) \
        >"$build/make.log" 2>&1 || fail_with_log "make for $triplet" "$build/make.log"
    rm -f "$prefix/lib/liblzma.la"
    lzma_stamp_text "$triplet" >"$prefix/.liblzma-stamp"
}

# Configure is serial and slow, so the targets build side by side.
build_missing_lzma() {
    local triplet pids=() failed=0
    for triplet in "${TRIPLETS[@]}"; do
        if lzma_is_current "$triplet"; then
            progress "liblzma: $triplet up to date"
            continue
        fi
        fetch_xz_source
        build_lzma "$triplet" &
        pids+=("$!")
    done
    local pid
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    ((failed == 0)) || die "liblzma build failed"
}

main() {
    mkdir -p "$DEPS_DIR"
    # Two setups sharing one checkout would otherwise build into the same trees.
    exec 9>"$DEPS_DIR/.setup.lock"
    flock 9
    install_missing_packages
    build_missing_lzma
    progress "done"
}

main "$@"
