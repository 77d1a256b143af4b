# The running program's test socket for the comparison scripts that drive it
# (TAMBORELLE_TEST_INPUT): waits for its first frame and its page, and asks.
import socket
import sys
import time


class Program:
    def __init__(self, path, log, seconds=120):
        self.log = log
        self.deadline = time.time() + seconds
        while not self.lines("first frame:") and time.time() < self.deadline:
            time.sleep(0.2)
        connection = None
        while connection is None and time.time() < self.deadline:
            try:
                connection = socket.socket(socket.AF_UNIX)
                connection.connect(path)
            except OSError:
                connection = None
                time.sleep(0.2)
        if connection is None:
            sys.exit("the program's test socket did not open")
        self.stream = connection.makefile("rw")
        # The page is ready for work once its layers can be read, in page
        # editing ("<view mode> <page>/<pages>", 4 page editing).
        while (self.ask("query LayerCount") in ("busy", "0") or not self.ask("query PagePosition").startswith("4 ")) \
                and time.time() < self.deadline:
            time.sleep(0.2)

    # The lines of the program's stderr that start with prefix.
    def lines(self, prefix):
        with open(self.log, errors="replace") as f:
            return [line for line in f if line.startswith(prefix)]

    def ask(self, line):
        self.stream.write(line + "\n")
        self.stream.flush()
        return self.stream.readline().strip()
