#!/usr/bin/env python3
"""Times the window as a user sees it: key-to-frame latency of an edit and
the frame rate of drags, at the default tree and at larger ages.

Runs inside an X display (see window-latency.sh). The program writes a line
per frame to standard error when FERNWICK_FRAME_LOG is set: the steady-clock
time its GL work ended, which is CLOCK_MONOTONIC, the clock of
time.monotonic() here. Input goes in through XTest (xdotool).

usage: window_latency.py PATH_TO_fernwick DESIGN.tree [AGE...]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import ctypes


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, stdout=subprocess.DEVNULL)


class XTest:
    """Input through XTest straight from here: a process per event (xdotool)
    costs more than a frame under load."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.x11.XOpenDisplay(None)

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.d, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x11.XFlush(self.d)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x11.XFlush(self.d)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.d, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.d)


X = None


class Window:
    def __init__(self, program, design):
        env = dict(os.environ, FERNWICK_FRAME_LOG="1")
        self.proc = subprocess.Popen([program, design], stderr=subprocess.PIPE, text=True, env=env,
                                     cwd=os.path.dirname(os.path.abspath(program)))
        self.frames = []  # (end ms, took ms, detail)
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Fernwick$"],
                             check=True, capture_output=True, text=True, timeout=60)
        self.id = out.stdout.split()[0]
        xdo("windowfocus", "--sync", self.id)  # no window manager: focus it ourselves
        self.settle()

    def _read(self):
        for line in self.proc.stderr:
            parts = line.split()
            if len(parts) == 4 and parts[0] == "frame":
                with self.lock:
                    self.frames.append((float(parts[1]), float(parts[2]), parts[3]))

    def since(self, t_ms):
        with self.lock:
            return [f for f in self.frames if f[0] > t_ms]

    def settle(self, quiet_ms=400, limit_s=30):
        # Until no frame has come for quiet_ms.
        end = time.monotonic() + limit_s
        while time.monotonic() < end:
            now = time.monotonic() * 1000
            with self.lock:
                last = self.frames[-1][0] if self.frames else 0
            if now - last > quiet_ms and last > 0:
                return
            time.sleep(0.05)

    def close(self):
        self.proc.kill()
        self.proc.wait()


def key_latency(w, keys, times=8):
    """Key to the end of the first frame after it; the keys take turns, so
    that an edit and its opposite leave the tree as it was."""
    out = []
    for i in range(times):
        t0 = time.monotonic() * 1000
        X.key(keys[i % len(keys)])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not w.since(t0):
            time.sleep(0.001)
        f = w.since(t0)
        if f:
            out.append(f[0][0] - t0)
        w.settle()
    return out


def drag(w, seconds=2.0, step_ms=10, edit_keys=None):
    """A camera drag (left button held, pointer moving), or with edit_keys
    keys pressed in turn again and again (a held key). Frames per second
    during it, the median time in the program's paint, and how long after
    the last input the exact frame ended."""
    # Without a window manager the window sits at the screen's corner.
    X.move(300, 300)
    if not edit_keys:
        X.button(True)
    t0 = time.monotonic() * 1000
    x = 0
    i = 0
    while time.monotonic() * 1000 - t0 < seconds * 1000:
        i += 1
        if edit_keys:
            X.key(edit_keys[i % len(edit_keys)])
        else:
            x = (x + 3) % 200
            X.move(200 + x, 300)
        time.sleep(step_ms / 1000)
    t1 = time.monotonic() * 1000
    if not edit_keys:
        X.button(False)
    w.settle(quiet_ms=600)
    during = [f for f in w.since(t0) if f[0] <= t1]
    after = w.since(t1)
    exact = [f for f in after if f[2] == "exact"]
    fps = len(during) / ((t1 - t0) / 1000)
    screen = sum(1 for f in during if f[2] == "screen")
    paint = statistics.median([f[1] for f in during]) if during else float("nan")
    return fps, screen, len(during), paint, (exact[0][0] - t1 if exact else float("nan"))


def design_of_age(design, age, folder):
    with open(design, newline="") as f:
        lines = f.read().split("\r\n")
    fields = lines[2].split("\t")
    fields[0] = str(age)
    lines[2] = "\t".join(fields)
    path = os.path.join(folder, f"age{age}.tree")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines))
    return path


def spread(values):
    if not values:
        return "none"
    return f"median {statistics.median(values):.1f}, {min(values):.1f} to {max(values):.1f}"


def main():
    global X
    X = XTest()
    program, design = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    ages = sys.argv[3:] or ["default", "3000", "10000"]
    with tempfile.TemporaryDirectory() as folder:
        for age in ages:
            path = design if age == "default" else design_of_age(design, int(age), folder)
            w = Window(program, path)
            try:
                lat = key_latency(w, ["q", "a"])
                fps, screen, n, paint, rest = drag(w)
                efps, escreen, en, epaint, erest = drag(w, edit_keys=["q", "a"], step_ms=30)
                print(f"age {age}: edit key to frame ms {spread(lat)}")
                print(f"  camera drag {fps:.1f} frames/s ({screen} of {n} screen-sized, {paint:.1f} ms in paint), "
                      f"exact frame {rest:.0f} ms after the last move")
                print(f"  held edit key {efps:.1f} frames/s ({escreen} of {en} screen-sized, {epaint:.1f} ms in paint), "
                      f"exact frame {erest:.0f} ms after the last press")
                sys.stdout.flush()
            finally:
                w.close()


if __name__ == "__main__":
    main()
