#!/usr/bin/env bash
# A new journal of 4962 x 3508 (A3 landscape, 300 DPI) made from the
# new-journal popup: the time from the Create click until the new journal's
# first page shows (the window's middle turns from the journals view's cover
# to the page's white; read with ImageMagick's import about every 0.1 s, so
# the figure is coarse by that much) and until the journal is built and saved
# (its metadata file reads as a 4962 x 3508 journal). Each round
# starts the built program alone on an Xvfb screen (1600 x 1000 x 24,
# llvmpipe) in a 1280 x 800 window at the screen's corner with a home of its
# own, waits for its start-up to go quiet, goes to the journals view and asks
# for a new journal through the scripted pen socket (as the view's icon does),
# picks the size with the keyboard and clicks Create. ROUNDS
# rounds (3 by default); each round's figures, then the medians, least and
# most, with the core count and the load average; the screen after each
# round is kept as /tmp/new-journal-<round>.png.
# Usage: bench/compare/new-journal.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}

if [ -z "${TAMBORELLE_NEW_JOURNAL_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle >/dev/null
  TAMBORELLE_NEW_JOURNAL_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
fi

export QT_XCB_GL_INTEGRATION=xcb_egl LIBGL_ALWAYS_SOFTWARE=1
rounds=${ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)

# Quiet: under 2 % of a core for 5 s (start-up has shorter quiet stretches).
wait_idle() { # pid
  local pid=$1 c0 c1 quiet=0
  c0=$(ticks "$pid")
  for _ in $(seq 1 1600); do
    sleep 0.25
    c1=$(ticks "$pid")
    if (($(echo "$c1 - $c0 <= $hz * 0.25 * 0.02" | bc -l))); then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 20 ] && return 0
    else
      quiet=0
    fi
    c0=$c1
  done
  return 1
}
send() { # socket line
  python3 - "$1" "$2" <<'PYTHON'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
f = s.makefile("rw", buffering=1)
f.write(sys.argv[2] + "\n")
f.flush()
reply = f.readline().strip()
if reply != "ok":
    sys.exit("the socket answered %r to %r" % (reply, sys.argv[2]))
PYTHON
}
# A saved journal of 4962 x 3508 is in the home's data folder.
journal_saved() { # home
  local meta
  for meta in "$1"/.local/share/tamborelle/Journals/*/JournalMetaData.mta; do
    [ -f "$meta" ] || continue
    python3 "$root/tools/read-journal-metadata.py" "$meta" 2>/dev/null |
      python3 -c 'import json, sys; j = json.load(sys.stdin); sys.exit(not (j["width"] == 4962 and j["height"] == 3508))' &&
      return 0
  done
  return 1
}

# The window's middle is the page's white (the journals view shows a cover there).
page_shown() {
  import -window root -crop 1x1+640+400 -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR == 2 { exit !($3 >= 240 && $4 >= 240 && $5 >= 240) }'
}
results=$work/results
for round in $(seq 1 "$rounds"); do
  home=$work/home-$round
  mkdir -p "$home"
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" TAMBORELLE_TEST_INPUT="$work/pen-$round.sock" \
    "$build/src/tamborelle" >"$work/log-$round" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 1 600); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -z "$window" ] && { echo "round $round: no window"; kill "$pid"; continue; }
  xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0 >/dev/null 2>&1 || true
  wait_idle "$pid" || echo "round $round: never idle after start-up"
  send "$work/pen-$round.sock" "gopher ShowJournalsView"
  sleep 3
  send "$work/pen-$round.sock" "gopher RequestNewJournal"
  sleep 2
  # The popup (400 x 600) is centred: its name box 118 below its top, then
  # Tab to the size box, where the 24th Down is A3 landscape.
  xdotool mousemove 640 218 click 1 sleep 0.3
  xdotool key --delay 60 Tab $(printf 'Down %.0s' $(seq 1 24))
  sleep 1
  xdotool mousemove 520 568
  t0=$(now)
  xdotool click 1
  saved=never
  shown=never
  for _ in $(seq 1 600); do
    if [ "$shown" = never ] && page_shown; then
      shown=$(printf '%.2f' "$(echo "$(now) - $t0" | bc -l)")
    fi
    if [ "$saved" = never ] && journal_saved "$home"; then
      saved=$(printf '%.2f' "$(echo "$(now) - $t0" | bc -l)")
    fi
    [ "$shown" != never ] && [ "$saved" != never ] && break
    sleep 0.05
  done
  import -window root "/tmp/new-journal-$round.png" 2>/dev/null || true
  echo "round $round: Create to the first page shown ${shown} s, to the journal saved ${saved} s   (load $(load))"
  [ "$shown" != never ] && echo "$shown" >>"$results.shown"
  [ "$saved" != never ] && echo "$saved" >>"$results"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
echo "cores: $(nproc)"
summary() { # file what
  sort -n "$1" | awk -v what="$2" '{ v[NR] = $1 } END { printf "Create to %s: median %.2f s, least %.2f s, most %.2f s over %d rounds\n", what, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}
[ -s "$results.shown" ] && summary "$results.shown" "the first page shown"
[ -s "$results" ] && summary "$results" "the journal saved"
