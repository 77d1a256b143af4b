#!/usr/bin/env python3
"""Says whether every failed test of the last ctest run in a build folder
failed only because the leak checker itself crashed after the test passed.

LeakSanitizer stops every thread with ptrace before it scans memory; on a
busy machine its tracer can take a SIGSEGV while a system library's thread
is being torn down ("Tracer caught signal 11"). The test's own work passed
and nothing was checked for leaks, so such a test is run once more instead
of failing the suite. Any other failure, or a test that did not report
"[  PASSED  ]", is a real failure.

Exit 0 and print the test names when every failure is of that kind; exit 1
otherwise (including when there is nothing to go on).
"""
import pathlib
import re
import sys

TOOL_CRASH = ("Tracer caught signal", "LeakSanitizer has encountered a fatal error")


def main() -> int:
    temp = pathlib.Path(sys.argv[1]) / "Testing" / "Temporary"
    failed_log = temp / "LastTestsFailed.log"
    if not failed_log.exists():
        return 1
    failed = [line.split(":", 1)[1].strip() for line in failed_log.read_text().splitlines() if ":" in line]
    if not failed:
        return 1
    log = (temp / "LastTest.log").read_text(errors="replace")
    outputs = {}
    for block in re.split(r"\n(?=\d+/\d+ Testing: )", log):
        m = re.match(r"\d+/\d+ Testing: (.+)", block)
        if m:
            outputs[m.group(1).strip()] = block
    for name in failed:
        out = outputs.get(name)
        if out is None or "[  PASSED  ]" not in out or "[  FAILED  ]" in out:
            return 1
        if not all(marker in out for marker in TOOL_CRASH):
            return 1
        # Anything the sanitizers found in the test itself is a real failure.
        if re.search(r"ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:", out):
            return 1
    print("\n".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
