#!/usr/bin/env python3
"""Times our decoder, xz and 7-Zip on one stream and checks our targets.

Usage: compare.py BENCH_DECODE CACHE_DIR  (CACHE_DIR holds payload.bin and payload.lzma)
"""
import os
import struct
import subprocess
import sys

ROUNDS = 3
MIN_THROUGHPUT_VS_XZ = 0.97
MAX_PEAK_MIB = 24.0
MIB = 1024 * 1024


def tool_commands(decoder, stream, unpacked, out):
    # Each entry: name, command, whether the tool writes `out` itself rather than stdout.
    return [
        ("ours", [decoder, stream, str(unpacked), out], True),
        ("xz", ["xz", "--format=lzma", "-dc", stream], False),
        ("7zz", ["7zz", "e", "-so", stream], False),
    ]


def header_unpacked_size(stream):
    with open(stream, "rb") as f:
        header = f.read(13)
    return struct.unpack_from("<Q", header, 5)[0]


def run_once(name, command, writes_itself, out, time_file, payload):
    """Returns (wall seconds, max RSS KiB, CPU seconds); the output must equal the payload."""
    if os.path.exists(out):
        os.remove(out)
    os.sync()  # earlier runs' writeback should not land on this one
    timed = ["/usr/bin/time", "-f", "%e %M %U %S", "-o", time_file] + command
    with open(out if not writes_itself else os.devnull, "wb") as sink, open(time_file + ".err", "wb") as err:
        code = subprocess.run(timed, stdout=sink, stderr=err).returncode
    if code != 0:
        with open(time_file + ".err", "rb") as err:
            sys.exit(f"{name} failed ({code}): {err.read().decode(errors='replace').strip()}")
    if subprocess.run(["cmp", "-s", out, payload]).returncode != 0:
        sys.exit(f"{name} produced output that differs from the payload")
    with open(time_file) as f:
        seconds, rss_kib, user, system = f.read().split()[-4:]
    return float(seconds), int(rss_kib), float(user) + float(system)


def measure(tools, out, time_file, payload):
    """Runs every tool ROUNDS times, interleaved; keeps the best times and the largest RSS."""
    best = {}
    for round_index in range(ROUNDS):
        order = tools[round_index % len(tools):] + tools[:round_index % len(tools)]
        for name, command, writes_itself in order:
            seconds, rss, cpu = run_once(name, command, writes_itself, out, time_file, payload)
            print(f"  round {round_index + 1} {name:5} {seconds:7.2f} s wall {cpu:7.2f} s cpu {rss / 1024:7.1f} MiB",
                  flush=True)
            old_seconds, old_rss, old_cpu = best.get(name, (seconds, rss, cpu))
            best[name] = (min(seconds, old_seconds), max(rss, old_rss), min(cpu, old_cpu))
    return best


def warn_if_busy(loads):
    # Our own decode adds about 1; beyond the CPU count other work is competing.
    if max(loads) > (os.cpu_count() or 1):
        print(f"warning: the machine was busy (load average up to {max(loads):.2f} on {os.cpu_count()} CPUs);"
              " wall times are unreliable, compare the cpu column or rerun when idle")


def print_report(best, unpacked, stream_size):
    mbps = {name: unpacked / 1e6 / max(seconds, 0.01) for name, (seconds, _, _) in best.items()}
    peak = {name: rss / 1024 for name, (_, rss, _) in best.items()}
    print()
    # CPU seconds are for reading the wall figures on a busy machine; the targets use wall time.
    print(f"{'tool':6} {'seconds':>8} {'MB/s':>8} {'peak MiB':>9} {'cpu s':>7}")
    for name, (seconds, _, cpu) in best.items():
        print(f"{name:6} {seconds:8.2f} {mbps[name]:8.1f} {peak[name]:9.1f} {cpu:7.2f}")
    print()
    for other in ("xz", "7zz"):
        print(f"ours/{other}: throughput {mbps['ours'] / mbps[other]:.3f}, peak memory {peak['ours'] / peak[other]:.3f}")
    whole = (stream_size + unpacked) / MIB
    print(f"whole-buffer design would hold {stream_size / MIB:.1f} MiB installer + {unpacked / MIB:.1f} MiB unpacked"
          f" = {whole:.1f} MiB")
    print()
    throughput_ok = mbps["ours"] >= MIN_THROUGHPUT_VS_XZ * mbps["xz"]
    memory_ok = peak["ours"] <= MAX_PEAK_MIB
    print(f"{'PASS' if throughput_ok else 'FAIL'}: throughput ours/xz {mbps['ours'] / mbps['xz']:.3f}"
          f" (target >= {MIN_THROUGHPUT_VS_XZ})")
    print(f"{'PASS' if memory_ok else 'FAIL'}: our peak memory {peak['ours']:.1f} MiB (target <= {MAX_PEAK_MIB:.0f} MiB)")
    return throughput_ok and memory_ok


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    decoder, cache = sys.argv[1], sys.argv[2]
    payload = os.path.join(cache, "payload.bin")
    stream = os.path.join(cache, "payload.lzma")
    out = os.path.join(cache, "out.bin")
    time_file = os.path.join(cache, "time.txt")
    unpacked = os.path.getsize(payload)
    if header_unpacked_size(stream) != unpacked:
        sys.exit("the stream header's unpacked size does not match payload.bin; delete the cache and rerun")
    stream_size = os.path.getsize(stream)
    loads = [os.getloadavg()[0]]
    print(f"payload {unpacked / 1e6:.1f} MB, stream {stream_size / 1e6:.1f} MB; {ROUNDS} interleaved rounds"
          f" (load average {loads[0]:.2f} on {os.cpu_count()} CPUs):")
    try:
        best = measure(tool_commands(decoder, stream, unpacked, out), out, time_file, payload)
    finally:
        for leftover in (out, time_file, time_file + ".err"):
            if os.path.exists(leftover):
                os.remove(leftover)
    loads.append(os.getloadavg()[0])
    print(f"load average after the runs: {loads[-1]:.2f}")
    passed = print_report(best, unpacked, stream_size)
    warn_if_busy(loads)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
