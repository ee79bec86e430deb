#!/usr/bin/env python3
"""End-to-end install benchmark: a silent install of a 200 MB, 130-file package
under Wine against xz decoding the same payload stream on the host.

Target: install wall time <= 1.3 x xz decode time + the installer's fixed
pauses (500 ms before extraction). Exits 1 when the target is missed.

Every file is a data file, so each one gets its own hidden cacls process. A
reference run of the same package with cacls.exe removed from the prefix shows
what the installer costs without those process starts.

Usage: install_bench.py [--rounds N] [--keep-prefix]
Needs build/native (pqpack, make_payload) and build/win64/setup/pqinst.exe.
The package is built once and cached in build/bench/install/; it is rebuilt
when the stub or pqpack changes. Not part of ctest.
"""
import argparse
import hashlib
import json
import os
import pathlib
import random
import resource
import shutil
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from wine import WINE, new_prefix  # noqa: E402

PQPACK = ROOT / "build" / "native" / "tools" / "pqpack" / "pqpack"
MAKE_PAYLOAD = ROOT / "build" / "native" / "bench" / "make_payload"
STUB = ROOT / "build" / "win64" / "setup" / "pqinst.exe"
PAYLOAD_CACHE = ROOT / "build" / "bench"  # shared with bench/run.sh
CACHE = PAYLOAD_CACHE / "install"

FILE_COUNT = 130
MIN_FILE = 4096
TARGET_FACTOR = 1.3
FIXED_PAUSES = 0.5  # the installer's Sleep before extraction
SETUP = r"C:\setup\setup.exe"
EMPTY_SETUP = r"C:\setup-empty\setup.exe"
DEST = r"C:\dest"
TEMP = r"C:\windows\temp"


# -- the package ---------------------------------------------------------------

def digest(*paths):
    h = hashlib.sha256()
    for path in paths:
        h.update(pathlib.Path(path).read_bytes())
    return h.hexdigest()


def ensure_payload():
    payload = PAYLOAD_CACHE / "payload.bin"
    if not payload.exists():
        print(f"Making the 200 MB payload once (several minutes; cached in {PAYLOAD_CACHE})...", flush=True)
        subprocess.run([str(MAKE_PAYLOAD), str(PAYLOAD_CACHE)], check=True)
    return payload


def file_sizes(total):
    """FILE_COUNT varied sizes summing to total: many small files, a few large ones."""
    rng = random.Random(0x130)  # fixed: every run cuts the same files
    weights = [rng.lognormvariate(0.0, 1.3) for _ in range(FILE_COUNT)]
    spare = total - MIN_FILE * FILE_COUNT
    sizes = [MIN_FILE + int(spare * w / sum(weights)) for w in weights]
    sizes[-1] += total - sum(sizes)
    return sizes


def cut_files(payload, folder):
    folder.mkdir(parents=True, exist_ok=True)
    names = []
    with open(payload, "rb") as source:
        for index, size in enumerate(file_sizes(payload.stat().st_size)):
            name = f"f{index:03d}.bin"
            with open(folder / name, "wb") as out:
                out.write(source.read(size))
            names.append((name, size))
    return names


def write_manifest(path, files, folder_name):
    lines = [f"$setupdir\\data\\{name} | {folder_name}/{name} | 0" for name, _ in files]
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def pack(folder, manifest, out):
    part = out.with_suffix(".part.exe")
    subprocess.run([str(PQPACK), "build", "--stub", str(STUB), "--out", str(part), "--manifest", str(manifest)],
                   check=True, stdout=subprocess.DEVNULL)
    part.rename(out)


def ensure_packages():
    """(big installer, list of (name, size), empty installer); built once per stub and pqpack."""
    CACHE.mkdir(parents=True, exist_ok=True)
    stamp = CACHE / "stamp.json"
    key = {"stub": digest(STUB), "pqpack": digest(PQPACK), "count": FILE_COUNT}
    big, empty = CACHE / "setup.exe", CACHE / "setup-empty.exe"
    files_json = CACHE / "files.json"
    if stamp.exists() and json.loads(stamp.read_text()) == key and big.exists() and empty.exists():
        return big, json.loads(files_json.read_text()), empty
    stamp.unlink(missing_ok=True)
    payload = ensure_payload()
    files = cut_files(payload, CACHE / "files")
    write_manifest(CACHE / "manifest.txt", files, "files")
    print(f"Packing {len(files)} files ({payload.stat().st_size / 1e6:.0f} MB) once (a few minutes)...", flush=True)
    pack(CACHE, CACHE / "manifest.txt", big)
    (CACHE / "tiny.txt").write_bytes(b"tiny\r\n")
    (CACHE / "manifest-empty.txt").write_text("$setupdir\\data\\tiny.txt | tiny.txt | 0\n", encoding="utf-8")
    pack(CACHE, CACHE / "manifest-empty.txt", empty)
    shutil.rmtree(CACHE / "files")  # cut again from payload.bin when the package is rebuilt
    files_json.write_text(json.dumps(files))
    stamp.write_text(json.dumps(key))
    return big, files, empty


def extract_stream(installer, out):
    listing = json.loads(subprocess.run([str(PQPACK), "list", "--json", str(installer)], check=True,
                                        capture_output=True, text=True).stdout)["trailer"]
    with open(installer, "rb") as f:
        f.seek(listing["payloadOffset"])
        data = f.read(listing["payloadSize"])
    if len(data) != listing["payloadSize"]:
        sys.exit("the installer is shorter than its trailer says")
    out.write_bytes(data)
    return listing


# -- timing --------------------------------------------------------------------

def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, stdout_path, env=None):
    """(wall seconds, cpu seconds) of one run; stdout and stderr go to a file, never a pipe."""
    os.sync()  # the previous run's writeback should not land on this one
    cpu = children_cpu()
    with open(stdout_path, "wb") as out:
        start = time.monotonic()
        code = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, env=env).returncode
        wall = time.monotonic() - start
    if code != 0:
        sys.exit(f"{command[0]} failed with exit code {code} (output in {stdout_path})")
    return wall, children_cpu() - cpu


def time_xz(stream, out, rounds):
    best = None
    for index in range(rounds):
        out.unlink(missing_ok=True)
        wall, cpu = timed(["xz", "--format=lzma", "-dc", str(stream)], out)
        print(f"  xz round {index + 1}: {wall:6.2f} s wall {cpu:6.2f} s cpu", flush=True)
        best = min(best or (wall, cpu), (wall, cpu))
    return best


def time_native_decoder(installer, out, log, rounds):
    best = None
    for index in range(rounds):
        out.unlink(missing_ok=True)
        wall, cpu = timed([str(PQPACK), "payload", str(installer), str(out)], log)
        print(f"  pqpack payload round {index + 1}: {wall:6.2f} s wall {cpu:6.2f} s cpu", flush=True)
        best = min(best or (wall, cpu), (wall, cpu))
    return best


def prefix_processes(prefix, needle):
    """Host processes of this prefix whose command line holds `needle`."""
    marker = f"WINEPREFIX={prefix.dir}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes()
            if needle.encode() in cmdline.lower() and marker in pathlib.Path(f"/proc/{pid}/environ").read_bytes():
                found.append(int(pid))
        except OSError:
            pass
    return found


def wait_for_grants(prefix, timeout=300):
    """Seconds until the permission commands the installer started without waiting have ended."""
    start = time.monotonic()
    while prefix_processes(prefix, "cacls") and time.monotonic() - start < timeout:
        time.sleep(0.05)
    return time.monotonic() - start


def install_once(prefix, setup, dest, last_file):
    """One silent install: wall, cpu, the stage times from file timestamps, and the grant tail."""
    for leftover in (prefix.host(TEMP + r"\pqinst.tmp"), prefix.host(TEMP + r"\pqinst.exe")):
        leftover.unlink(missing_ok=True)
    # Without the registered folder every round is a first install, not an
    # upgrade that hands its work to a restart.
    shutil.rmtree(prefix.host(dest), ignore_errors=True)
    prefix._count += 1
    log = prefix.logs / f"{prefix._count:03d}-bench.txt"
    started = time.time()
    wall, cpu = timed([WINE, setup, "-s", "path" + dest], log, env=prefix.env)
    stages = {
        # pqinst.tmp is last written when decoding ends; the installer copy is made
        # after the pause; the last entry's file ends extraction.
        "decoded": prefix.host(TEMP + r"\pqinst.tmp").stat().st_mtime - started,
        "copied": prefix.host(TEMP + r"\pqinst.exe").stat().st_mtime - started,
        "extracted": prefix.host(dest + "\\data\\" + last_file).stat().st_mtime - started,
    }
    grants = wait_for_grants(prefix)
    stages["started"] = started
    return wall, cpu, stages, grants


def time_installs(prefix, setup, dest, last_file, rounds, label):
    """The best round; the last round's stages, whose files are the ones on disk now."""
    best = last = None
    for index in range(rounds):
        wall, cpu, stages, grants = last = install_once(prefix, setup, dest, last_file)
        print(f"  {label} round {index + 1}: {wall:6.2f} s wall {cpu:6.2f} s cpu | decode done at"
              f" {stages['decoded']:6.2f} s, installer copied at {stages['copied']:6.2f} s, last file at"
              f" {stages['extracted']:6.2f} s | cacls tail {grants:5.2f} s after exit", flush=True)
        if best is None or wall < best[0]:
            best = (wall, cpu, stages, grants)
    return best, last[2]


def extraction_profile(prefix, files, stages):
    """Fits each file's write time (gap to the previous file's timestamp) as a fixed
    part plus a part per MB: tells per-file overhead from copying speed."""
    previous = stages["started"] + stages["copied"]
    sizes, gaps = [], []
    for name, size in files:
        written = prefix.host(DEST + "\\data\\" + name).stat().st_mtime
        sizes.append(size / 1e6)
        gaps.append(written - previous)
        previous = written
    mean_size, mean_gap = statistics.mean(sizes), statistics.mean(gaps)
    per_mb = (sum((x - mean_size) * (y - mean_gap) for x, y in zip(sizes, gaps))
              / sum((x - mean_size) ** 2 for x in sizes))
    return mean_gap - per_mb * mean_size, per_mb


def time_bare_wine(prefix, rounds):
    """Start and end of a trivial Windows program: what Wine costs any process."""
    best = None
    for _ in range(rounds):
        prefix._count += 1
        wall, cpu = timed([WINE, "cmd.exe", "/c", "exit"], prefix.logs / f"{prefix._count:03d}-cmd.txt", env=prefix.env)
        best = min(best or (wall, cpu), (wall, cpu))
    print(f"  bare Wine process (cmd /c exit), best of {rounds}: {best[0]:.2f} s wall", flush=True)
    return best


def hide_grant_program(prefix):
    """Removes the system folder's cacls.exe: each grant start then fails at once."""
    prefix.host(r"C:\windows\system32\cacls.exe").unlink(missing_ok=True)


def check_landed(prefix, files):
    wrong = []
    for name, size in files:
        path = prefix.host(DEST + "\\data\\" + name)
        if not path.exists() or path.stat().st_size != size:
            wrong.append(f"{name}: {'missing' if not path.exists() else path.stat().st_size} (want {size})")
    if wrong:
        sys.exit("install check failed:\n  " + "\n  ".join(wrong[:10]))
    print(f"  all {len(files)} files landed with the right size", flush=True)


# -- report --------------------------------------------------------------------

def load_note(when):
    load = os.getloadavg()
    busy = max(load) > 2.0
    print(f"load average {when}: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}"
          + ("  WARNING: above 2 on this 2-core machine, wall times are inflated" if busy else ""), flush=True)
    return busy


def print_table(xz, native, install, no_grants, empty, bare, file_count):
    limit = TARGET_FACTOR * xz[0] + FIXED_PAUSES
    budget = xz[0] + FIXED_PAUSES
    rows = [
        ("xz decode (host)", xz[0], xz[1]),
        ("pqpack payload (host, our decoder)", native[0], native[1]),
        ("silent install under Wine", install[0], install[1]),
        ("same, without cacls in the prefix", no_grants[0], no_grants[1]),
        ("installer fixed pauses", FIXED_PAUSES, None),
        ("empty-package install under Wine", empty[0], empty[1]),
        ("bare Wine process (cmd /c exit)", bare[0], bare[1]),
    ]
    print()
    print(f"{'':38} {'wall s':>8} {'cpu s':>8}")
    for name, wall, cpu in rows:
        print(f"{name:38} {wall:8.2f} " + (f"{cpu:8.2f}" if cpu is not None else f"{'':>8}"))
    print()
    print(f"ratio install / (xz + pauses): {install[0] / budget:.3f}   (target <= {TARGET_FACTOR} x xz + pauses"
          f" = {limit:.2f} s)")
    # Starting and ending a Wine process is not the installer's own work. The empty
    # run holds that, the pause, and the installer's fixed finishing steps.
    empty_overhead = max(empty[0] - FIXED_PAUSES, 0.0)
    print(f"empty-package run {empty[0]:.2f} s = pause {FIXED_PAUSES:.2f} s + {empty_overhead:.2f} s of Wine process"
          f" start/exit (bare: {bare[0]:.2f} s) and the installer's finishing steps")
    print(f"ratio with the empty run's overhead subtracted, (install - {empty_overhead:.2f}) / (xz + pauses):"
          f" {(install[0] - empty_overhead) / budget:.3f}")
    print(f"ratio with only the bare Wine start subtracted, (install - {bare[0]:.2f}) / (xz + pauses):"
          f" {(install[0] - bare[0]) / budget:.3f}")
    stages = install[2]
    print(f"best install, from file timestamps: decode ended at {stages['decoded']:.2f} s, installer copy"
          f" {stages['copied'] - stages['decoded']:.2f} s later (the pause included), extraction"
          f" {stages['extracted'] - stages['copied']:.2f} s, exit {install[0] - stages['extracted']:.2f} s after"
          f" the last file")
    grant_cost = (install[0] - no_grants[0]) / file_count
    print(f"the {file_count} cacls starts cost {install[0] - no_grants[0]:.2f} s, {grant_cost * 1000:.0f} ms each"
          f" (Wine's CreateProcess returns only once the child has started)")
    passed = install[0] <= limit
    print()
    print(f"{'PASS' if passed else 'FAIL'}: install {install[0]:.2f} s vs {TARGET_FACTOR} x xz {xz[0]:.2f} s"
          f" + pauses {FIXED_PAUSES:.2f} s = {limit:.2f} s")
    print(f"{'pass' if no_grants[0] <= limit else 'fail'} (reference): without the cacls starts {no_grants[0]:.2f} s"
          f" vs the same {limit:.2f} s")
    return passed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--keep-prefix", action="store_true", help="leave the Wine prefix for inspection")
    args = parser.parse_args()
    for tool in (PQPACK, MAKE_PAYLOAD, STUB):
        if not tool.exists():
            sys.exit(f"{tool} is missing: build the native and win64 presets first")
    if shutil.which("xz") is None:
        sys.exit("xz is missing (Debian package xz-utils)")

    busy = load_note("before")
    big, files, empty = ensure_packages()
    stream, out = CACHE / "stream.lzma", CACHE / "out.bin"
    trailer = extract_stream(big, stream)
    print(f"package: {len(files)} files, {trailer['unpackedSize'] / 1e6:.1f} MB unpacked,"
          f" stream {trailer['payloadSize'] / 1e6:.1f} MB, installer {big.stat().st_size / 1e6:.1f} MB", flush=True)
    try:
        xz = time_xz(stream, out, args.rounds)
        if out.stat().st_size != trailer["unpackedSize"]:
            sys.exit("xz decoded a different size than the trailer's unpacked size")
        native = time_native_decoder(big, out, CACHE / "pqpack-payload.log", args.rounds)
    finally:
        out.unlink(missing_ok=True)
        stream.unlink(missing_ok=True)

    prefix = new_prefix()
    try:
        prefix.put(SETUP, big)
        prefix.put(EMPTY_SETUP, empty)
        install, last_stages = time_installs(prefix, SETUP, DEST, files[-1][0], args.rounds, "install")
        check_landed(prefix, files)
        per_file, per_mb = extraction_profile(prefix, files, last_stages)
        print(f"  extraction, last round: {per_file * 1000:.0f} ms per file + {per_mb * 1000:.1f} ms per MB"
              f" -> {per_file * len(files):.1f} s of per-file cost for {len(files)} files", flush=True)
        empty_run, _ = time_installs(prefix, EMPTY_SETUP, DEST, "tiny.txt", args.rounds, "empty")
        bare = time_bare_wine(prefix, args.rounds)
        hide_grant_program(prefix)
        no_grants, _ = time_installs(prefix, SETUP, DEST, files[-1][0], args.rounds, "no cacls")
        check_landed(prefix, files)
    finally:
        prefix.close()
        if args.keep_prefix:
            print(f"prefix kept: {prefix.dir}")
        else:
            shutil.rmtree(prefix.dir, ignore_errors=True)

    busy = load_note("after") or busy
    passed = print_table(xz, native, install, no_grants, empty_run, bare, len(files))
    if busy:
        print("warning: the machine was busy; compare the cpu column or rerun when idle")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
