#!/usr/bin/env bash
# How soon the busy screen shows after a pool thread asks for it, as an
# archive export or import asks: the program (this build's src/tamborelle,
# under its own Xvfb 1600x1000x24, Qt on EGL, llvmpipe, a home of its own) is
# asked ROUNDS times (100 by default) through its test socket's "busy 1 2",
# which posts the request from the thread pool; the program reports, with
# TAMBORELLE_REPORT_BUSY_FRAME=1, the time from the request to the swap of
# the first frame that shows the screen. Each round hides it again ("busy 0 2")
# and waits for the host to close. Prints the median and the 99th percentile
# in milliseconds, the frame time at 60 Hz for comparison, the core count and
# the load average.
# Usage: bench/compare/busy-screen.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
if [ -z "${TAMBORELLE_BUSY_BENCH_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle -j "${TAMBORELLE_JOBS:-2}" >/dev/null
  TAMBORELLE_BUSY_BENCH_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}
work=$(mktemp -d)
trap 'kill -TERM "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
  XDG_RUNTIME_DIR=$home/run TAMBORELLE_TEST_INPUT=$work/input.sock TAMBORELLE_REPORT_BUSY_FRAME=1 \
  TAMBORELLE_REPORT_FIRST_FRAME=1 "$build/src/tamborelle" 2>"$work/log" >/dev/null &
pid=$!
python3 - "$work/input.sock" "$work/log" "${ROUNDS:-100}" <<'PY'
import os, socket, statistics, sys, time
path, log, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
def lines(prefix):
    with open(log, errors="replace") as f:
        return [l for l in f if l.startswith(prefix)]
deadline = time.time() + 120
while not lines("first frame:") and time.time() < deadline:
    time.sleep(0.2)
s = None
while s is None and time.time() < deadline:
    try:
        s = socket.socket(socket.AF_UNIX); s.connect(path)
    except OSError:
        s = None; time.sleep(0.2)
if s is None:
    sys.exit("the program's test socket did not open")
f = s.makefile("rw")
def ask(line):
    f.write(line + "\n"); f.flush(); return f.readline().strip()
# The page is ready for work once its layers can be read.
while ask("query LayerCount") in ("busy", "0") and time.time() < deadline:
    time.sleep(0.2)
times = []
for i in range(rounds):
    before = len(lines("busy frame:"))
    ask("busy 1 2")
    until = time.time() + 10
    while len(lines("busy frame:")) == before and time.time() < until:
        time.sleep(0.005)
    got = lines("busy frame:")
    if len(got) == before:
        sys.exit(f"round {i}: no frame showed the busy screen")
    times.append(int(got[-1].split(":")[1]) / 1e6)
    ask("busy 0 2")
    while ask("query open BusyScreenUserControlHost") != "false":
        time.sleep(0.005)
    time.sleep(0.05)
times.sort()
p99 = times[min(len(times) - 1, int(round(0.99 * len(times))) - 1)]
print(f"busy screen, request on a pool thread to the swap that shows it, {rounds} requests:")
print(f"  median {statistics.median(times):.2f} ms, 99th percentile {p99:.2f} ms (one frame at 60 Hz: 16.67 ms)")
print(f"  cores {os.cpu_count()}, load {open('/proc/loadavg').read().split()[:3]}")
PY
