#!/usr/bin/env python3
# Driven through the program's test socket (bench/compare/page-memory.sh runs
# it under Xvfb): its resident memory on the first page, after 1, 10, 100
# and 1,000 pen strokes, the undo steps it keeps, and its memory and the
# count of pages holding memory while it turns through a journal of PAGES
# pages in the pages view (the next-page button adds pages past the last).
#   page_memory.py <build-dir> strokes <count> | pages <count> [wrapper...]
import os, subprocess, sys, time, socket, shutil, re
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_socket import Program

build = sys.argv[1]
mode = sys.argv[2]            # strokes | pages
count = int(sys.argv[3])
wrap = sys.argv[4:]           # e.g. heaptrack -o file
import tempfile
work = tempfile.mkdtemp(prefix="page-memory-")
home = work + "/home"; os.makedirs(home + "/run", mode=0o700)
env = dict(os.environ, HOME=home, XDG_DATA_HOME=home+"/.local/share", XDG_CONFIG_HOME=home+"/.config",
           XDG_CACHE_HOME=home+"/.cache", XDG_RUNTIME_DIR=home+"/run", TAMBORELLE_TEST_INPUT=work+"/pen",
           TAMBORELLE_REPORT_FIRST_FRAME="1", QT_XCB_GL_INTEGRATION="xcb_egl",
           TAMBORELLE_PACKAGE_DIR=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
env.pop("TAMBORELLE_DATA_DIR", None)
log = work + "/log.txt"
proc = subprocess.Popen(wrap + [build + "/src/tamborelle"], env=env, stderr=open(log, "w"), stdout=subprocess.DEVNULL)
def pid():
    if not wrap: return proc.pid
    out = subprocess.run(["pgrep", "-P", str(proc.pid)], capture_output=True, text=True).stdout.split()
    for p in out:
        try:
            if open("/proc/%s/comm" % p).read().strip().startswith("tamborelle"): return int(p)
        except OSError: pass
        sub = subprocess.run(["pgrep", "-P", p], capture_output=True, text=True).stdout.split()
        for q in sub:
            if open("/proc/%s/comm" % q).read().strip().startswith("tamborelle"): return int(q)
    return proc.pid
prog = Program(work + "/pen", log, 300)
P = pid()
def rss():
    for line in open("/proc/%d/status" % P):
        if line.startswith("VmRSS"): return int(line.split()[1]) // 1024
def hwm():
    for line in open("/proc/%d/status" % P):
        if line.startswith("VmHWM"): return int(line.split()[1]) // 1024
def idle():
    while prog.ask("query ToolBusy") == "true": time.sleep(0.05)
def settle(sec=1.0):
    # wait until CPU quiet
    hz = os.sysconf("SC_CLK_TCK")
    def t():
        f = open("/proc/%d/stat" % P).read().rsplit(")", 1)[1].split()
        return int(f[11]) + int(f[12])
    last = t(); quiet = 0
    for _ in range(600):
        time.sleep(0.25); now = t()
        quiet = quiet + 1 if now - last <= hz * 0.25 * 0.05 else 0
        last = now
        if quiet * 0.25 >= sec: return
win = subprocess.run(["xdotool", "search", "--pid", str(P)], capture_output=True, text=True).stdout.split()
geo = None
for w in win:
    g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", w], capture_output=True, text=True).stdout
    d = dict(l.split("=") for l in g.split())
    if int(d["WIDTH"]) > 300: geo = d; wid = w
W, H, X, Y = int(geo["WIDTH"]), int(geo["HEIGHT"]), int(geo["X"]), int(geo["Y"])
settle(2)
print("window", W, H, "empty page rss", rss(), "hwm", hwm(), flush=True)
def stroke(i):
    y = H * 0.3 + (i % 40) * H * 0.01
    prog.ask("pen press %d %d 0.8" % (W * 0.3, y))
    for k in range(1, 11):
        prog.ask("pen move %d %d 0.8" % (W * 0.3 + k * W * 0.04, y + (k % 2) * 5))
    prog.ask("pen release %d %d" % (W * 0.7, y))
    idle()
if mode == "strokes":
    marks = {1, 10, 100, 300, 1000}
    for i in range(1, count + 1):
        stroke(i)
        if i in marks:
            settle(0.5)
            print("after", i, "strokes rss", rss(), flush=True)
    print("undo steps", prog.ask("query UndoSteps"), flush=True)
else:
    subprocess.run(["xdotool", "key", "--window", wid, "Escape"]); time.sleep(0.5)
    subprocess.run(["xdotool", "key", "--window", wid, "Escape"])
    while not prog.ask("query PagePosition").startswith("2 "): time.sleep(0.2)
    print("pages view", prog.ask("query PagePosition"), "rss", rss(), flush=True)
    nx = X + W - int(8.125 * 96 / 25.4); ny = Y + H // 2
    for i in range(count - 1):
        before = prog.ask("query PagePosition")
        subprocess.run(["xdotool", "mousemove", str(nx), str(ny), "click", "1"])
        for _ in range(200):
            if prog.ask("query PagePosition") != before: break
            time.sleep(0.1)
        print("turned to", prog.ask("query PagePosition"), "rss", rss(), "MiB, pages holding memory",
              prog.ask("query PagesHoldingMemory"), flush=True)
    settle(2)
    print("after turning rss", rss(), "hwm", hwm(), flush=True)
os.kill(P, 15)
proc.wait()
shutil.rmtree(work, ignore_errors=True)
