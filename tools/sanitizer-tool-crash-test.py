#!/usr/bin/env python3
"""Checks sanitizer-tool-crash.py against logs written as ctest writes them
(one block per test, a blank line between blocks)."""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).with_name("sanitizer-tool-crash.py")
BAR = "-" * 58


def block(number, name, body):
    return (f"{number}/3 Testing: {name}\n{number}/3 Test: {name}\nCommand: \"t\" \"--gtest_filter={name}\"\n"
            f"Output:\n{BAR}\n{body}\n<end of output>\nTest time =   1.00 sec\n{BAR}\nTest Failed.\n"
            f"\"{name}\" end time: Dec 16 01:54 UTC\n{BAR}\n\n")


PASSED = "[ RUN      ] A.B\n[       OK ] A.B (1 ms)\n[  PASSED  ] 1 test."
CRASH = "Tracer caught signal 11: addr=0x1b70\n==1==LeakSanitizer has encountered a fatal error."
CASES = [
    # (what the failed tests printed, expected exit code)
    ([PASSED + "\n" + CRASH, PASSED + "\n" + CRASH], 0),
    ([PASSED + "\n" + CRASH, "[  FAILED  ] 1 test."], 1),
    ([PASSED + "\n==1==ERROR: LeakSanitizer: detected memory leaks\n" + CRASH], 1),
    ([PASSED + "\nx.cpp:3:5: runtime error: signed integer overflow\n" + CRASH], 1),
    (["[ RUN      ] A.B\n" + CRASH], 1),
    ([PASSED], 1),
]


def main() -> int:
    bad = 0
    for outputs, expected in CASES:
        with tempfile.TemporaryDirectory() as d:
            temp = pathlib.Path(d) / "Testing" / "Temporary"
            temp.mkdir(parents=True)
            names = [f"Suite.Case{i}" for i in range(len(outputs))]
            log = f"Start testing: Dec 16 01:54 UTC\n{BAR}\n"
            log += block(3, "Suite.Passing", PASSED)
            log += "".join(block(i + 1, n, out) for i, (n, out) in enumerate(zip(names, outputs)))
            (temp / "LastTest.log").write_text(log)
            (temp / "LastTestsFailed.log").write_text("".join(f"{i + 1}:{n}\n" for i, n in enumerate(names)))
            rc = subprocess.run([sys.executable, str(SCRIPT), d], capture_output=True).returncode
            if rc != expected:
                print(f"sanitizer-tool-crash.py gave {rc}, expected {expected}, for: {outputs}")
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
