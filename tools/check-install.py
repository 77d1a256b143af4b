#!/usr/bin/env python3
"""check-install.py <build-dir>: installs a built tree as a package does
(DESTDIR=<build-dir>/staging, prefix /usr) and checks the result: the program,
every package file (the source tree's assets but the icon sources, and the
pictures the build made), the desktop entry (desktop-file-validate), the icon
and the file types (update-mime-database reads them). Then it starts the
installed program, --version without a display, and under an X server of its
own in a home of its own with nothing of the build tree in reach (no package
folder named, the build's pictures hidden), where it must draw its window's
frames and the page's layers and end with 0 on SIGTERM. Exits non-zero and
says why on the first failure."""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP_ID = "org.tamborelle.Tamborelle"
# How long the installed program may take to show its window and draw the page.
START_LIMIT_S = 240


def fail(message):
    print(f"FAILED: {message}")
    sys.exit(1)


def files_under(folder, skip=()):
    found = set()
    for parent, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if os.path.relpath(os.path.join(parent, d), folder) not in skip]
        for name in files:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    return found


def check_files(build, usr):
    for relative in ["bin/tamborelle", f"share/applications/{APP_ID}.desktop",
                     f"share/icons/hicolor/scalable/apps/{APP_ID}.svg", f"share/mime/packages/{APP_ID}.xml"]:
        if not os.path.isfile(os.path.join(usr, relative)):
            fail(f"{relative} is not installed")
    package = os.path.join(usr, "share", "tamborelle")
    wanted = files_under(os.path.join(ROOT, "assets"), skip={"iconsources"})
    wanted |= files_under(os.path.join(build, "rendered-assets"))
    missing = sorted(wanted - files_under(package))
    if missing:
        fail(f"{len(missing)} package files are not installed, among them {', '.join(missing[:5])}")
    entry = os.path.join(usr, "share", "applications", f"{APP_ID}.desktop")
    result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if result.returncode != 0 or result.stdout.strip():
        fail(f"desktop-file-validate {entry}:\n{result.stdout}{result.stderr}")
    # update-mime-database says what it cannot read but exits with 0 all the same.
    mime = os.path.join(usr, "share", "mime")
    result = subprocess.run(["update-mime-database", mime], capture_output=True, text=True)
    if result.returncode != 0 or re.search(r"(?i)\b(fail|error|invalid|unknown)", result.stdout + result.stderr):
        fail(f"update-mime-database on the installed file types:\n{result.stdout}{result.stderr}")
    with open(os.path.join(mime, "packages", f"{APP_ID}.xml")) as source:
        owned = set(re.findall(r'<mime-type type="([^"]+)"', source.read()))
    with open(os.path.join(mime, "types")) as types:
        unknown = owned - set(types.read().split())
    if not owned or unknown:
        fail(f"the installed file types are not read: {sorted(unknown) or 'none found'}")
    print(f"installed: the program, {len(wanted)} package files, the desktop entry, the icon and the file types")


def project_version(build):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    fail("no project version in the build's cache")
    return ""


def check_version(program, build):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = subprocess.run([program, "--version"], env=env, capture_output=True, text=True, timeout=60)
    want = f"tamborelle {project_version(build)}\n"
    if result.returncode != 0 or result.stdout != want:
        fail(f"{program} --version without a display: {result.returncode}, {result.stdout!r}{result.stderr!r}")
    print(f"{program} --version: {result.stdout.strip()}")


def ask(path, line, until):
    """Sends a line to the program's test socket once it listens; its answer."""
    while time.monotonic() < until:
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(max(1.0, until - time.monotonic()))
                s.connect(path)
                s.sendall((line + "\n").encode())
                answer = b""
                while not answer.endswith(b"\n"):
                    chunk = s.recv(256)
                    if not chunk:
                        break
                    answer += chunk
                return answer.decode().strip()
        except OSError:
            time.sleep(0.5)
    return None


def wait_for(child, path, line, pattern, until):
    """Asks until the answer matches, the child ends or the time is up: (matched, last answer)."""
    answer = None
    while time.monotonic() < until and child.poll() is None:
        answer = ask(path, line, until)
        if answer is not None and re.fullmatch(pattern, answer):
            return True, answer
        time.sleep(0.5)
    return False, answer


def check_start(program):
    """Runs inside the X server: the installed program in a home of its own."""
    folder = tempfile.mkdtemp(prefix="tamborelle-install-check-")
    home = os.path.join(folder, "home")
    runtime = os.path.join(folder, "run")
    hidden = os.path.join(folder, "no-pictures")
    for d in (home, runtime, hidden):
        os.makedirs(d, mode=0o700)
    sock = os.path.join(runtime, "input.sock")
    # No session bus: a copy running on the user's bus must not take this start.
    env = {k: v for k, v in os.environ.items()
           if k not in ("TAMBORELLE_PACKAGE_DIR", "TAMBORELLE_DATA_DIR", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                        "DBUS_SESSION_BUS_ADDRESS")}
    env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "XDG_RUNTIME_DIR": runtime, "TAMBORELLE_TEST_INPUT": sock,
                # Only the installed package: the pictures the build made are out of reach.
                "TAMBORELLE_RENDERED_DIR": hidden,
                "QT_XCB_GL_INTEGRATION": "xcb_egl", "LIBGL_ALWAYS_SOFTWARE": "1",
                "LP_NUM_THREADS": env.get("LP_NUM_THREADS", "1")})
    log_path = os.path.join(folder, "stderr.txt")
    with open(log_path, "w") as log:
        child = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                 cwd=folder)
    ok = False
    try:
        until = time.monotonic() + START_LIMIT_S
        drawn, frames = wait_for(child, sock, "query FrameCounts", r"[1-9][0-9]* [0-9]+", until)
        read, layers = wait_for(child, sock, "query LayerCount", r"[1-9][0-9]*", until)
        if child.poll() is not None:
            problem = f"the installed program ended with {child.returncode} before it drew its window"
        elif not drawn or not read:
            problem = f"the installed program drew no page within {START_LIMIT_S} s " \
                      f"(frames: {frames}, layers: {layers})"
        else:
            child.send_signal(signal.SIGTERM)
            code = child.wait(timeout=120)
            problem = None if code == 0 else f"the installed program ended with {code} on SIGTERM"
        if problem:
            with open(log_path) as log:
                fail(f"{problem}; its standard error:\n{log.read()}")
        print(f"the installed program drew its window ({frames.split()[0]} frames, a page of {layers} layers) "
              "and ended on SIGTERM")
        ok = True
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
        if ok:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--start":
        check_start(os.path.abspath(sys.argv[2]))
        return
    if len(sys.argv) != 2:
        fail("usage: check-install.py <build-dir>")
    build = os.path.abspath(sys.argv[1])
    stage = os.path.join(build, "staging")
    shutil.rmtree(stage, ignore_errors=True)
    result = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=stage),
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"cmake --install:\n{result.stdout}{result.stderr}")
    usr = os.path.join(stage, "usr")
    check_files(build, usr)
    program = os.path.join(usr, "bin", "tamborelle")
    check_version(program, build)
    result = subprocess.run(["xvfb-run", "-a", "-s", "-noreset -screen 0 1600x1000x24", sys.executable,
                             os.path.abspath(__file__), "--start", program])
    if result.returncode != 0:
        sys.exit(1)


if __name__ == "__main__":
    main()
