#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite:
#   1. the format check,
#   2. the suite and the shader check in a normal build (which begins with
#      the README's first command, `bash tools/run.sh --version`),
#   3. the suite under AddressSanitizer + UndefinedBehaviorSanitizer,
#   4. the threaded folders (tools/tsan-labels.txt) under ThreadSanitizer,
#   5. every fuzz target for a short bounded time (clang, libFuzzer; built in
#      the ASan+UBSan tree of step 3),
#   6. a packager's Release build, installed into a staging folder, checked
#      and started from there (tools/check-install.py).
# Exits non-zero when any step fails. TAMBORELLE_QUICK=1 runs step 2 only.
# TAMBORELLE_LABELS="layers undo" limits the sanitizer builds and every ctest run
# to those test folders and skips the fuzz and package steps (for working on a
# few folders).
#
# Time budget. CI has 90 minutes and may have only 2 cores; the run must stay
# under 45 minutes there. Builds and tests are mostly CPU, so a 2-core run takes
# about its CPU seconds over 2; the summary prints both, and when each part ran.
# Measured on a fresh clone without a compiler cache or Mesa's shader cache
# (wall s, CPU s, and the seconds of the run the part took):
#   8 cores (taskset -c 0-7) of the 15-core VM while seven other developers
#   built and tested on it (load average 10-50; each run with an empty
#   XDG_CACHE_HOME): normal build 190, 1,254 (0-190); its suite 368, 581
#   (190-558); TSan build 137, 326; its suite 320, 318; ASan+UBSan build 590,
#   1,100; its suite 154, 375; fuzz 28, 89. In all 1,074 s and 4,082 CPU
#   seconds (another run, at load 33-57: 1,887 s and 4,615, its normal suite
#   618 CPU s, the suites together 1,502, the builds 3,076). The run before the end-to-end cases' screenshots in the test
#   process and their shared Mesa shader cache, an hour earlier at a higher
#   load: 1,909 s and 4,321, its normal suite 484 s and 1,137 CPU s (the
#   suites together 1,789 CPU s against 1,363 after; the builds, at the
#   lowest priority beside the other developers' builds, took 2,486 and
#   2,680). One end-to-end case alone on 3 cores: 20.2 CPU s with
#   ImageMagick's screenshots, 12.6 with the test process's, 7.0 with the
#   shared shader cache warm (each case has a home of its own, so its first
#   start had compiled every shader again).
#   8 cores (taskset -c 0-7) of an idle 15-core VM: normal build 71, 517
#   (0-71), with the sanitizer trees' configures and precompiled headers and
#   the format and script checks beside it; its suite with the shader check
#   118, 246 (71-189); TSan build 38, 188 (71-109); its suite 158, 184
#   (109-267); ASan+UBSan build with the fuzz targets 102, 519 (109-211); its
#   suite 66, 270 (211-277); fuzz 43, 160 (211-254). In all 277 s and 2,113
#   CPU seconds (another run: 266 s and 2,040). On the same VM the code before
#   the phony edges first (tools/order-build.py): 311 s and 2,290; before the
#   ASan+UBSan suite at every core and the TSan suite's late tests at its
#   whole count: 374 s and 2,309; before the TSan test programs unoptimised
#   and platform/quick's moc freed of its libraries: 373-375 s and
#   2,305-2,361 in two runs, against 456-522 s on the earlier VM below (the
#   builds took about as many CPU seconds there, the suites more than twice
#   as many).
#   2 cores (taskset -c 0,1) of the 15-core VM: normal build 305, 578 (0-305);
#   its suite 396, 262 (305-701); TSan build 156, 211 (305-461); its suite 307,
#   182 (461-768); ASan+UBSan build 461, 553 (461-922); its suite 256, 286
#   (922-1178); fuzz 151, 165 (922-1073). In all 1,179 s (20 minutes) and
#   2,272 CPU seconds. All 15 cores: 186-189 s and 2,260-2,416.
#   8 cores of an earlier idle 8-core VM: normal build 92, 621 (0-92), with the sanitizer
#   trees' configures and precompiled headers (15 s each) and the format and
#   script checks beside it; its suite with the shader check 139, 356 (92-231);
#   TSan build 67, 289 (92-159); its suite 286, 497 (160-446; its cheapest fifth
#   from 282 s, see late_tsan_tests); ASan+UBSan build with the fuzz targets
#   121, 558 (160-281); its suite 174, 773 (281-455); fuzz 48, 159 (281-329).
#   In all 456 s and 3,300 CPU seconds (five other runs of this code: 464,
#   480, 496, 503 and 522 s, 3,354-3,781 CPU s; the CPU seconds of the same run
#   vary by up to 15 % from one hour to the next, the normal build's alone
#   571-720; the run before these changes, just before the 522 s one: 560 s
#   and 3,943). Before the TSan suite's late fifth and the ASan+UBSan suite at
#   three quarters of the cores: 459-529 s and 3,254-3,652 in five runs;
#   before the normal and TSan suites ran fewer tests at a time: 523 s and
#   3,825; before the journal kill test's fewer rounds under clang's
#   sanitizers: 499-552 s and 3,657-4,031; before the TSan libraries at -O1,
#   the sanitizers' headers compiled early and the ASan suite's own order:
#   530-554 s and 3,753-3,942; before the longest compiles first and the
#   parallel configures: 566 s and 3,723; before the huge pages, the
#   unoptimised ASan test programs and this order: 689 s and 4,579; before the
#   overlapping parts, one unit a target and the fuzz targets in the ASan
#   tree: 928 s and 6,135.
#   2 cores (taskset -c 0,1) of the same idle machine: normal build 249, 467
#   (0-249); its suite 318, 204 (249-567); TSan build 152, 211 (249-401); its
#   suite 335, 218 (401-736); ASan+UBSan build 370, 396 (401-771); its suite
#   280, 337 (771-1051); fuzz 153, 164 (771-924). In all 1,052 s (18 minutes)
#   and 2,032 CPU seconds (before the TSan suite's late fifth and the ASan+UBSan
#   suite at three quarters: 1,151 s and 2,218; before the suites ran fewer
#   tests at a time and the kill test's fewer rounds: 1,240 s and 2,387; before
#   the TSan libraries at -O1 and the ASan suite's own order: 1,427 s and 2,740;
#   before the huge pages and the unoptimised ASan test programs: 1,764 s and
#   3,354; before the overlapping parts: 2,176 s and 4,265).
# In the earlier VM a page the kernel hands out for the first time cost about
# 13 us (a process touching 256 MB took 15 s, 0.8 s with huge pages; on the
# 15-core VM 0.76 s, 0.37 s with huge pages), and more when
# several cores fault at once: the CPU seconds of the same work grow with the
# number of busy cores (a TSan test program: 6.7 s alone, 9.5 s beside seven
# processes that fault), so each figure is measured, not derived from another.
# What brought them down: on the 15-core VM, the phony edges listed first in
# each build's manifest (ninja took a ready phony edge only when no ready
# compile was listed before it, so the targets that wait on moc, app/ and
# platform/quick, compiled in each build's last seconds: the ASan+UBSan build
# took 96-102 s instead of 113-136), the ASan+UBSan suite at every core and
# the TSan suite's late tests at its whole count (both had left cores idle at
# the end), the TSan test programs' own files unoptimised (the TSan build 35-53
# s instead of 64); before, on the earlier VM: the TSan suite's cheapest fifth in a second ctest
# that joins once the ASan+UBSan build is done (the suite no longer runs on
# alone at a quarter of the cores for 27-45 s after the others), the ASan+UBSan
# suite at three quarters of the cores (773-786 CPU s against 869-971 at every
# core, and no later end); before, the normal and TSan suites running fewer
# tests at a time beside the builds (below; the whole run's CPU seconds fell
# by 15 %), the
# journal kill test's fewer rounds under the sanitizers (clang defines none of
# GCC's __SANITIZE_* macros, tests/support/Sanitizers.h), the TSan suite's tests
# also started in the order of their own times; before, ThreadSanitizer's
# libraries at -O1 (its build took 11 % fewer CPU seconds, its suite as many),
# the sanitizer trees' precompiled headers compiled while the normal build's
# first seconds leave cores idle, the ASan+UBSan suite's tests started in the
# order of their own times (alone on 8 cores: 96-98 s instead of 109-115);
# before, each build's longest compiles first (tools/order-build.py; the TSan
# build alone took 37 s instead of 48), the trees configured and the sources
# checked beside the normal build, two heaps at most for glibc (below); before,
# huge pages for glibc's heap (the compilers) and TSan's shadow, the ASan+UBSan
# test programs' own files unoptimised, Mesa's shader cache filled by the normal
# suite first (below); before, every target compiling its files as one unit
# (cmake/Tamborelle.cmake; 16 % fewer CPU seconds for the normal build than
# batches of 8), the fuzz targets out of the ASan+UBSan build instead of a build
# of their own, and the parts overlapping as described below; before, the clang
# sanitizer builds (about half GCC 12's compile time), the test programs' own
# files at -O1, the shader check in one process and the shared test processes
# (cmake/DiscoverSuites.cmake), from 1,262 s and 9,347 CPU s on 8 cores.
# Each build's .ninja_log is kept in build/ninja-logs/ (its compile and link
# times, for finding the heaviest files), and each suite's test times.
# Quick loop while working on a few folders: build/release with
# `ctest -L <folder>` (a ctest test runs neighbouring suites of one program; run
# the program with --gtest_filter for one suite), or TAMBORELLE_QUICK=1 (normal build and suite only), or
# TAMBORELLE_LABELS="layers undo" bash tools/test.sh (sanitizers on those
# folders only, no fuzzing).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-options.sh"
bash "$root/tools/setup.sh" || exit 1
jobs=${TAMBORELLE_JOBS:-$(nproc)}
export TAMBORELLE_JOBS=$jobs
# glibc's heap on transparent huge pages where the kernel offers them on
# request: the compilers (clang above all) and the normal suite spend a large
# share of their time on page faults and TLB misses with 4 KB pages. A clang
# build of the sanitizer tree took 30 % fewer CPU seconds. And two heaps
# (arenas) at most instead of one per thread: a test process's start (the
# package's shaders compiled on the thread pool) then reuses the memory it
# freed instead of faulting in fresh pages, 0.3 CPU s instead of 1.0; the
# normal suite took a quarter fewer CPU seconds.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1:glibc.malloc.arena_max=2
failed=()
# Each part's wall time and CPU time (its processes' user + system seconds) are
# printed in the summary; the CPU seconds over 2 are what a 2-core machine takes.
timings=()
cpu_file=$(mktemp)
# Sets cpu_now to the user + system seconds of every process this script has
# waited for. Called directly, never in a command substitution: `times` must
# run in this shell, not in a subshell that has no children of its own.
read_cpu() {
  times >"$cpu_file"
  cpu_now=$(children_cpu "$cpu_file")
}
# Prints the children's user + system seconds from the output of `times`.
children_cpu() { # <file>
  tail -1 "$1" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); s += a[1] * 60 + substr(a[2], 1, length(a[2]) - 1) } printf "%d\n", s }'
}
# The four build trees take about 15 GB together, and the disk of a CI machine is
# shared with whatever else runs there. On CI (CI=true) a tree whose step is over
# is always removed before the next build begins; elsewhere only when the disk
# runs low, so a roomy developer machine keeps its trees for reruns.
keep_free_gb=${TAMBORELLE_KEEP_FREE_GB:-20}
free_kb() { df -Pk "$root" | awk 'NR == 2 { print $4 }'; }
free_tree() { # <build-dir>
  local avail_kb
  avail_kb=$(free_kb)
  # Each build's compile and link times outlive its tree (build/ninja-logs/).
  mkdir -p "$root/build/ninja-logs"
  cp -f "$1/.ninja_log" "$root/build/ninja-logs/$(basename "$1").ninja_log" 2>/dev/null
  # And each test's wall seconds in this run, in ctest's cost format (ctest's
  # own cost data averages them with earlier figures; after a rerun, the file
  # has the rerun's tests only).
  [ -f "$1/Testing/Temporary/LastTest.log" ] &&
    awk '/^Test time = / { t = $4 } /^"[^"]+" time elapsed: / { split($0, q, "\""); print q[2], 1, t }' \
      "$1/Testing/Temporary/LastTest.log" >"$root/build/ninja-logs/$(basename "$1").test-times.txt"
  if [ "${CI:-}" = true ]; then
    echo "CI: removing $1 ($((avail_kb / 1024 / 1024)) GB free)"
    rm -rf "$1"
  elif [ -n "$avail_kb" ] && [ "$avail_kb" -lt $((keep_free_gb * 1024 * 1024)) ]; then
    echo "$((avail_kb / 1024 / 1024)) GB free, under $keep_free_gb GB: removing $1"
    rm -rf "$1"
  fi
}
read -r -a only_labels <<<"${TAMBORELLE_LABELS:-}"
label_args=()
only_targets=""
if [ ${#only_labels[@]} -gt 0 ]; then
  label_args=(-L "^($(IFS='|'; echo "${only_labels[*]}"))\$")
  for l in "${only_labels[@]}"; do only_targets+=" ${l//\//_}_tests"; done
fi

run_ctest() { # <build-dir> [ctest args...]
  local dir=$1; shift
  # ctest starts the tests that took longest first when it knows their times;
  # a fresh tree takes them from tools/ctest-costs.txt (the normal build's per
  # suite, in ctest's own format), so a long test never starts last. The same
  # file groups a program's cheap suites into one test process (and gives each
  # group its cost; cmake/DiscoverSuites.cmake). Refresh it from a normal tree
  # configured with -DTAMBORELLE_SUITE_GROUP_SECONDS=0 (a test per suite), from
  # its Testing/Temporary/CTestCostData.txt. A test that sets its COST property
  # (every group of suites does) takes that instead: the sanitizer trees
  # give their groups their own times (see asan_options).
  local costs="$root/tools/ctest-costs.txt"
  if [ -f "$costs" ] && [ ! -f "$dir/Testing/Temporary/CTestCostData.txt" ]; then
    mkdir -p "$dir/Testing/Temporary" && cp "$costs" "$dir/Testing/Temporary/CTestCostData.txt"
  fi
  (cd "$dir" && ctest --output-on-failure --timeout 600 -j "${suite_jobs:-$jobs}" "$@") 2>&1 |
    grep -vE '^ *(Start|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)'
  local rc=${PIPESTATUS[0]}
  # A test that passed but whose leak check crashed in the sanitizer's own
  # tracer is run once more; every other failure stands. When the tracer
  # crashes again for the same tests, no leak check can run in those
  # processes: they run a last time without it, with every address and
  # undefined-behaviour check, and must pass.
  local try leaks=("" ":detect_leaks=0")
  local says=("the leak checker crashed after these tests passed; running them once more:"
    "the leak checker crashed again; running them without the leak check (the other checks stay):")
  for try in 0 1; do
    if [ "$rc" = 0 ] || ! python3 "$root/tools/sanitizer-tool-crash.py" "$dir" >/tmp/tamborelle-tool-crash.$BASHPID; then
      break
    fi
    echo "${says[$try]}"
    cat /tmp/tamborelle-tool-crash.$BASHPID
    (cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:-}${leaks[$try]}" ctest --output-on-failure --timeout 600 --rerun-failed) 2>&1 |
      grep -vE '^ *(Start|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)'
    rc=${PIPESTATUS[0]}
  done
  rm -f /tmp/tamborelle-tool-crash.$BASHPID
  return "$rc"
}

# The run's parts. The builds run one at a time at the lowest priority: the
# normal one first, then TSan's, then ASan+UBSan's (which also builds the fuzz
# targets). Each suite starts as soon as its build is done, at normal
# priority, beside the builds after it and the suites before it, and the fuzz
# targets run beside the ASan suite. So every core stays busy to the end: a
# suite's tail (tests that wait on an X server or a child process) is filled
# by the next build, and no suite waits for another. The normal suite goes
# first because it fills Mesa's shader cache (the user's, shared by every
# process of the run) at native speed: llvmpipe compiling a shader inside a
# sanitized process took three times as long, and a cold cache cost the TSan
# suite a third more CPU seconds. Within a suite the longest tests start
# first. On 2 cores the run takes about its CPU seconds over 2, as one step
# after another would.
# Each part runs in the background with its output in its own log, printed
# when the part ends; the summary gives each part's wall and CPU seconds and
# when it ran.
run_start=$SECONDS
logs=$(mktemp -d)
parts=()
declare -A part_pid=() part_failure=() part_ended=()
# start_part <name> <failure> <command...>: runs the command in the background
# as a part; <failure> is what the summary lists when it fails.
start_part() {
  local name=$1
  part_failure[$name]=$2
  shift 2
  parts+=("$name")
  (
    begin=$SECONDS
    "$@" >"$logs/$name.log" 2>&1
    rc=$?
    times >"$logs/$name.cpu"
    echo "$((begin - run_start)) $((SECONDS - run_start)) $rc" >"$logs/$name.end"
    exit $rc
  ) &
  part_pid[$name]=$!
}
# end_part <name>: waits for the part, prints its output and records its times
# (and its failure); returns its status.
end_part() {
  local name=$1 rc=0 begin end cpu
  wait "${part_pid[$name]}" || rc=$?
  part_ended[$name]=1
  [ $rc = 0 ] || failed+=("${part_failure[$name]}")
  read -r begin end _ <"$logs/$name.end"
  cpu=$(children_cpu "$logs/$name.cpu")
  echo
  echo "=== $name (from $begin s to $end s of the run)"
  cat "$logs/$name.log"
  timings+=("$(printf '%5d s %6d s  %s (%d-%d s)' $((end - begin)) "${cpu:-0}" "$name" "$begin" "$end")")
  return $rc
}
# wait_part <name>: waits in a part until another part has ended.
wait_part() { while [ ! -f "$logs/$1.end" ]; do sleep 2; done; }

# build <dir> <targets> <cmake options...>: the build of a part, at the lowest priority.
build() {
  local dir=$1 targets=$2
  shift 2
  TAMBORELLE_TARGETS="$targets" nice -n 19 bash "$root/tools/build.sh" "$dir" "$@"
}

# The sanitizer builds use clang, which compiles them in under half of GCC 12's
# time (GCC's UBSan instrumentation alone doubles a unit's compile time); the
# normal build stays GCC's, warnings as errors in both. The ASan+UBSan build
# also makes the fuzz targets: they are clang's with the same sanitizers, and
# the libraries under fuzz carry the coverage instrumentation that guides the
# fuzzer in the tests too.
# The normal tree's options are tools/run.sh's too (tools/build-options.sh).
# Its test programs' own files are unoptimised, as in the sanitizer trees: the
# code under test is the libraries' (-O2); a test program's largest file took
# 29 CPU s at -O0 against 49 at -O1.
# The ASan+UBSan test programs' own files are compiled unoptimised: clang's
# instrumented -O1 took three times as long over them, and a test file's code
# is checks and set-up (a CPU reference that runs per pixel is a library of
# tests/support, compiled as the build type says).
# The sanitizers slow some tests far more than others (those that compile
# shaders, start child processes or fault in much memory): each sanitizer suite
# starts its tests in the order of their own times (tools/ctest-costs-asan.txt
# and -tsan.txt, refreshed from build/ninja-logs/<tree>.test-times.txt after a
# CI run), so that a test slow only there does not start late and end the suite
# alone.
# The libraries of the interface (the window, pages, overlays, icons and dial,
# the viewer that drives them) are compiled unoptimised as well: the suite runs
# little of their code, and instrumented -O1 took twice the CPU seconds.
asan_unoptimised="app;engine;pages;markup;markup_controls;icons;dial;overlays;modes;speech;view;platform_app;platform_quick;platform_strings;platform_speech;platform_input;platform_input_qt"
asan_options=(-DCMAKE_BUILD_TYPE=Debug "-DTAMBORELLE_TEST_ORDER_COSTS=$root/tools/ctest-costs-asan.txt" -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 -DTAMBORELLE_TEST_PROGRAM_OPTIONS=-O0 "-DTAMBORELLE_UNOPTIMISED_LIBRARIES=$asan_unoptimised" -DTAMBORELLE_SANITIZE=address -DTAMBORELLE_BENCH=OFF -DTAMBORELLE_QML_CACHEGEN=OFF -DTAMBORELLE_LOCK_CHECKS=ON -DTAMBORELLE_UNITY=ON -DTAMBORELLE_WERROR=ON)
# ThreadSanitizer's libraries at -O1: the build took 11 % fewer CPU seconds
# than at -O2 (-O2 -g is RelWithDebInfo's default) and the suite as many. Its
# test programs' own files unoptimised, as in the ASan+UBSan build: they were
# the build's longest units (journal_tests 53 s at -O1), and the build took
# 30 % fewer CPU seconds (203 against 287 alone on 7 cores) and 18 s less,
# the suite as many.
tsan_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DTAMBORELLE_TEST_ORDER_COSTS=$root/tools/ctest-costs-tsan.txt" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" -DTAMBORELLE_TEST_PROGRAM_OPTIONS=-O0 -DTAMBORELLE_SANITIZE=thread -DTAMBORELLE_BENCH=OFF -DTAMBORELLE_LOCK_CHECKS=ON -DTAMBORELLE_UNITY=ON -DTAMBORELLE_WERROR=ON)

mapfile -t tsan_labels < <(grep -vE '^\s*(#|$)' "$root/tools/tsan-labels.txt")
if [ ${#only_labels[@]} -gt 0 ]; then
  kept=()
  for l in "${tsan_labels[@]}"; do [[ " ${only_labels[*]} " == *" $l "* ]] && kept+=("$l"); done
  tsan_labels=("${kept[@]}")
fi
tsan_targets=()
for l in "${tsan_labels[@]}"; do tsan_targets+=("${l//\//_}_tests"); done
fuzz=0
if [ ${#only_labels[@]} -eq 0 ] && grep -q '^tamborelle_add_fuzz' "$root/fuzz/targets.cmake"; then
  fuzz=1
  asan_options+=(-DTAMBORELLE_FUZZ=ON)
fi

# The normal and TSan suites run beside a build with fewer tests at a time than
# there are cores, and the build takes the rest: in this VM a page fault costs
# far more when many processes take them at once, so the same suite takes many
# fewer CPU seconds at fewer tests a time (alone on 8 cores, TSan: 259 CPU s and
# 183 s at -j2, 328 and 130 at -j4, 522 and 116 at -j8; the normal one: 266 and
# 100 at -j4, 331 and 82 at -j8), and the build beside it gets those seconds.
# The normal suite runs half as many (its window tests mostly wait), TSan's a
# quarter (its processes fault in 1-2.5 GB each; at three eighths it took 553
# CPU s in a CI run against 449-462, and the build beside it 25 s longer). The
# ASan+UBSan suite, the last to start, runs as many as there are cores (up to
# the memory's bound below): beside the fuzz targets and the TSan suite's end
# its tests share the cores, and after the fuzz step at three quarters of them
# it left two of eight idle (on a 15-core VM limited to 8: 72 s and 299 CPU s
# at every core, 95-104 s and 303-322 at three quarters; an earlier VM, whose
# page faults cost more when many processes took them at once, gave 869-971
# CPU s and 164-190 s at every core, 773-786 and 174-177 at three quarters).
# Memory bounds the ASan+UBSan suite and the fuzz targets beside it as well:
# a heavy ASan test process holds up to 1.3 GB (and the journal kill test's
# children more), a TSan one 1-2.5 GB, and at 15 cores (15 ASan tests, 14
# fuzz targets and 3 TSan tests at once) a 24 GB machine had 115 MB left. So
# each takes at most one process per 3 GB of the machine's memory.
memory_jobs=$(awk '/^MemTotal:/ { n = int($2 / 3000000); print (n > 0 ? n : 1) }' /proc/meminfo)
# On a small machine the normal suite runs at least three tests at a time: its
# end-to-end cases spend most of their wall time waiting on the program and the
# X server (a case's CPU seconds are about a third of its wall seconds): one at
# a time on 2 cores the suite took 2,113 s for 912 CPU s and ended alone 332 s
# after every other part (the run: 2,882 s for 4,835 CPU s).
normal_jobs=$(((jobs + 1) / 2))
[ "$normal_jobs" -lt 3 ] && normal_jobs=3
tsan_jobs=$((jobs >= 4 ? jobs / 4 : 1))
asan_jobs=$((jobs < memory_jobs ? jobs : memory_jobs))
test_normal() {
  # Every package shader through the reference GLSL front end, expanded as the
  # loader expands it (tools/shadercheck), in one process.
  local rc=0 suite_jobs=$jobs
  [ $full = 1 ] && suite_jobs=$normal_jobs
  # llvmpipe rasterizes on one thread of its own: the suite runs many
  # processes side by side, and a thread per core in each of them spent a
  # third of an end-to-end case's CPU seconds handing out and waiting for its
  # tiles (one case: 24.0 CPU s with 13 threads, 18.7 with 2, 15.6 with 1,
  # its wall time 19, 20 and 22 s).
  export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
  "$root/build/release/src/gpu/tamborelle_check_shaders" "$root/assets" || { echo "FAILED: shader check"; rc=1; }
  run_ctest "$root/build/release" "${label_args[@]}" || rc=1
  [ $full = 1 ] && free_tree "$root/build/release"
  return $rc
}
test_asan() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
  export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # llvmpipe's worker threads can still be winding down when LeakSanitizer stops
  # the world at exit, which crashes its tracer; render on the calling thread here.
  export LP_NUM_THREADS=0
  local rc=0 suite_jobs=$asan_jobs
  run_ctest "$root/build/asan" "${label_args[@]}" || rc=$?
  # The fuzz targets run from the same tree.
  [ $fuzz = 1 ] && wait_part "fuzz targets"
  free_tree "$root/build/asan"
  return $rc
}
# The TSan suite's cheapest tests, a fifth of its time by the order file, as
# one ctest name regex: they run in a second ctest (build/tsan-late, which
# reads the TSan tree's tests) that starts once the ASan+UBSan build is done,
# so the suite takes more cores while the ASan suite runs instead of
# running on alone at its quarter after it (27-45 s in CI runs). Solving
# 2 (T - t0) + (T - t1) = W for both to end at T, with t1 - t0 the ASan
# build's 130 s and W the suite's 660 test seconds, gave the fifth.
late_tsan_tests() {
  awk '!/^#/ && NF == 3 { print $3, $1 }' "$root/tools/ctest-costs-tsan.txt" | sort -g |
    awk '{ cost[NR] = $1; name[NR] = $2; total += $1 }
      END { for (i = 1; i <= NR && sum + cost[i] <= total / 5; i++) {
              sum += cost[i]; n = name[i]; gsub(/[][.+*?()|^$\\]/, "\\\\&", n); re = re (re ? "|" : "") n }
            if (re) print "^(" re ")$" }'
}
test_tsan() {
  # Huge pages for the shadow memory (ThreadSanitizer's is twice the program's):
  # with 4 KB pages a TSan test spent about half its time on the shadow's page
  # faults and TLB misses.
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:no_huge_pages_for_shadow=0:suppressions=$root/tools/tsan.supp
  # llvmpipe renders on the calling thread here: its worker threads are the
  # driver's, not ours, and one of them, started mid-test, once hung inside
  # the sanitizer's runtime (its thread-slot lock) while the test's thread
  # waited on the driver's barrier, until ctest's time limit.
  export LP_NUM_THREADS=0
  local regex late rc=0 suite_jobs=$tsan_jobs late_dir="$root/build/tsan-late"
  echo "the threaded folders: ${tsan_labels[*]}"
  regex=$(IFS='|'; echo "^(${tsan_labels[*]})\$")
  late=$(late_tsan_tests)
  if [ -z "$late" ]; then
    run_ctest "$root/build/tsan" -L "$regex" || rc=$?
  else
    rm -rf "$late_dir" && mkdir -p "$late_dir" &&
      echo "subdirs(\"$root/build/tsan\")" >"$late_dir/CTestTestfile.cmake"
    (run_ctest "$root/build/tsan" -L "$regex" -E "$late" >"$logs/tsan-first.log" 2>&1
      echo $? >"$logs/tsan-first.rc") &
    local first=$!
    # The late tests join beside the first ones once the ASan+UBSan build is
    # over (or go on in their place when those end sooner), as many at a time
    # as the suite runs: at half as many, on a VM where the first ones ended
    # with the ASan+UBSan build, the late ones ran one by one for 96 s and
    # ended the run alone 26 s after every other part.
    while [ ! -f "$logs/tsan-first.rc" ] && [ ! -f "$logs/build (ASan + UBSan).end" ]; do sleep 2; done
    echo "the late tests (from $((SECONDS - run_start)) s of the run, $suite_jobs at a time): $late"
    run_ctest "$late_dir" -L "$regex" -R "$late" >"$logs/tsan-late.log" 2>&1 || rc=1
    wait "$first"
    [ "$(cat "$logs/tsan-first.rc")" = 0 ] || rc=1
    cat "$logs/tsan-first.log" "$logs/tsan-late.log"
    free_tree "$late_dir"
  fi
  free_tree "$root/build/tsan"
  return $rc
}
run_fuzz() { TAMBORELLE_JOBS=$asan_jobs bash "$root/tools/fuzz.sh" "$root/build/asan"; }

build_tsan() {
  export CC=clang CXX=clang++
  build "$root/build/tsan" "${tsan_targets[*]}" "${tsan_options[@]}"
}
build_asan() {
  export CC=clang CXX=clang++
  build "$root/build/asan" "$only_targets" "${asan_options[@]}"
}
# The normal build begins with the README's first command (tools/run.sh, with
# --version: it builds the program in this tree and prints the version), so a
# broken run command fails the run; the tests are built after it, in the same tree.
build_normal() {
  local version
  version=$(nice -n 19 bash "$root/tools/run.sh" --version) || { echo "FAILED: bash tools/run.sh --version"; return 1; }
  echo "bash tools/run.sh --version: $version"
  [[ "$version" =~ ^tamborelle\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "FAILED: tools/run.sh printed no version"; return 1; }
  build "$root/build/release" "" "${normal_options[@]}"
}
# The sanitizer trees are configured at the start, beside the normal build
# (a configure runs on one core for seconds), so each build begins as soon as
# the one before it ends.
# They also compile their shared precompiled headers then (each a few seconds
# on one core, which the whole build waits for): the normal build's first
# seconds leave cores idle while its own headers compile.
# Only the shared headers the build's targets compile with: the TSan tree's
# test programs take none of the Qt ones (41 CPU s).
configure_tsan() { TAMBORELLE_CONFIGURE_ONLY=1 build_tsan && build_headers "$root/build/tsan" "${tsan_targets[@]}"; }
configure_asan() { TAMBORELLE_CONFIGURE_ONLY=1 build_asan && build_headers "$root/build/asan"; }
build_headers() { # <build-dir> [targets...]: every target when none is named
  local owners=() dir=$1
  shift
  if [ $# -gt 0 ]; then
    mapfile -t owners < <(ninja -C "$dir" -t inputs "$@" | grep -oE 'tamborelle_pch_[a-z_]+\.dir/' | sort -u | sed 's#\.dir/$##')
  else
    mapfile -t owners < <(ninja -C "$dir" -t targets all | grep -oE '^tamborelle_pch_[a-z_]+')
  fi
  [ ${#owners[@]} -eq 0 ] || nice -n 19 ninja -C "$dir" -j "$jobs" "${owners[@]}" >/dev/null
}
format_check() {
  local files
  mapfile -t files < <(cd "$root" && git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build/')
  [ ${#files[@]} -eq 0 ] || (cd "$root" && clang-format --dry-run -Werror "${files[@]}")
}
script_check() { python3 "$root/tools/sanitizer-tool-crash-test.py"; }
# A packager's build: the build type's own flags (Release: -O3 -DNDEBUG) and
# a packager's defaults (no lock checks), the program and its tools without
# the tests and benchmarks, installed into a staging folder and started from
# there (tools/check-install.py). clang's (fewer CPU seconds than GCC 12's),
# warnings as errors: GCC 12 at -O3 warns of writes inside its own standard
# library that cannot happen (the normal tree is GCC's). Each target's files
# in batches, as in the other trees. Last, beside the ASan+UBSan suite and the
# fuzz targets, with at most one compile per 6 GB of memory.
package_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTAMBORELLE_TESTS=OFF -DTAMBORELLE_BENCH=OFF -DTAMBORELLE_UNITY=ON -DTAMBORELLE_WERROR=ON)
package_jobs=$((memory_jobs / 2 > 0 ? memory_jobs / 2 : 1))
[ "$package_jobs" -gt "$jobs" ] && package_jobs=$jobs
configure_package() { CC=clang CXX=clang++ TAMBORELLE_CONFIGURE_ONLY=1 build "$root/build/package" "" "${package_options[@]}"; }
build_package() {
  local rc=0
  CC=clang CXX=clang++ TAMBORELLE_JOBS=$package_jobs build "$root/build/package" "" "${package_options[@]}" &&
    python3 "$root/tools/check-install.py" "$root/build/package" || rc=1
  free_tree "$root/build/package"
  return $rc
}

full=0
[ "${TAMBORELLE_QUICK:-0}" != 1 ] && full=1
package=0
[ $full = 1 ] && [ ${#only_labels[@]} -eq 0 ] && package=1
echo "$(($(free_kb) / 1024 / 1024)) GB free on the disk"
start_part "build (normal)" "build" build_normal
if [ $full = 1 ]; then
  # The checks of the sources and scripts run beside the normal build.
  start_part "format check" "format" format_check
  start_part "script check" "ci scripts" script_check
  [ ${#tsan_labels[@]} -gt 0 ] && start_part "configure (TSan)" "tsan build" configure_tsan
  start_part "configure (ASan + UBSan)" "asan build" configure_asan
  [ $package = 1 ] && start_part "configure (package)" "package build" configure_package
fi
end_part "build (normal)" && start_part "test (normal)" "tests" test_normal
if [ $full = 1 ] && [ ${#tsan_labels[@]} -gt 0 ] && end_part "configure (TSan)"; then
  start_part "build (TSan)" "tsan build" build_tsan
  end_part "build (TSan)" && start_part "test (TSan)" "tsan tests" test_tsan
fi
if [ $full = 1 ] && end_part "configure (ASan + UBSan)"; then
  start_part "build (ASan + UBSan)" "asan build" build_asan
  if end_part "build (ASan + UBSan)"; then
    start_part "test (ASan + UBSan)" "asan tests" test_asan
    [ $fuzz = 1 ] && start_part "fuzz targets" "fuzz" run_fuzz
  fi
fi
if [ $package = 1 ] && end_part "configure (package)"; then
  start_part "package (Release, installed)" "package" build_package
fi
for name in "${parts[@]}"; do
  [ -n "${part_ended[$name]:-}" ] || end_part "$name"
done
rm -rf "$logs"
read_cpu
rm -f "$cpu_file"
echo
echo "step times (wall, CPU; $jobs jobs):"
printf '  %s\n' "${timings[@]}"
printf '  %5d s %6d s  total (about %d min on 2 cores)\n' "$SECONDS" "$cpu_now" $(((cpu_now + 119) / 120))
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all steps passed"
