#!/usr/bin/env python3
# Driven through the program's test socket (bench/compare/page-memory.sh runs
# it under Xvfb): its resident memory on the first page, after 1, 10, 100
# and 1,000 pen strokes, the undo steps it keeps, and its memory and the
# count of pages holding memory while it turns through a journal of PAGES
# pages in the pages view (the next-page button adds pages past the last).
# PAGE_SIZE=<w>x<h> (4096x3072 by default) makes the journal's pages that
# size first: one start writes the new user's journal, which is then given
# blank pages of that size (the metadata layout tools/read-journal-metadata.py
# reads), and the measured start opens it.
#   page_memory.py <build-dir> strokes <count> | pages <count> [wrapper...]
import glob, os, shutil, struct, subprocess, sys, time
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


def blank_pages_of_size(folder, w, h):
    path = os.path.join(folder, "JournalMetaData.mta")
    d = bytearray(open(path, "rb").read())
    struct.pack_into("<II", d, 4112, w, h)  # the journal's page size
    pages = struct.unpack_from("<I", d, 4128)[0]
    at = 4236
    for _ in range(pages):
        layers = struct.unpack_from("<I", d, at + 4852)[0]
        d[at + 8:at + 11] = bytes([1, 0, 0])  # blank, no composite file, no undo history
        struct.pack_into("<IIII", d, at + 5148, w, h, w * 4, w * 4 * h)  # RGBA8 rows
        struct.pack_into("<II", d, at + 5280, w, w * h)  # 8-bit mask rows
        first = at + 5288
        for k in range(layers):
            d[first + k * 4652 + 64:first + k * 4652 + 66] = bytes([1, 1])  # blank, saved
        at = first + layers * 4652
    open(path, "wb").write(d)
    for f in glob.glob(os.path.join(folder, "*")):
        if not f.endswith(".mta"):
            os.remove(f)


size = os.environ.get("PAGE_SIZE", "4096x3072")
if size:
    first = subprocess.Popen([build + "/src/tamborelle"], env=env, stderr=open(log, "w"), stdout=subprocess.DEVNULL)
    Program(work + "/pen", log, 300)
    first.terminate()
    first.wait()
    w, h = (int(v) for v in size.split("x"))
    for folder in glob.glob(home + "/.local/share/tamborelle/Journals/*/"):
        blank_pages_of_size(folder, w, h)
    print("pages of", w, "x", h, flush=True)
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
