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
        self.x11.XkbSetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
        self.d = self.x11.XOpenDisplay(None)
        # A held key repeats as a desktop's would: after 250 ms, 30 times a second.
        self.x11.XkbSetAutoRepeatRate(self.d, 0x100, 250, 33)

    def combo(self, modifier, name):
        codes = [self.x11.XKeysymToKeycode(self.d, self.x11.XStringToKeysym(n.encode())) for n in (modifier, name)]
        for c in codes:
            self.xtst.XTestFakeKeyEvent(self.d, c, 1, 0)
        for c in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.d, c, 0, 0)
        self.x11.XFlush(self.d)

    def hold(self, name, down):
        code = self.x11.XKeysymToKeycode(self.d, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.d, code, 1 if down else 0, 0)
        self.x11.XFlush(self.d)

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
    first, exact = [], []
    for i in range(times):
        t0 = time.monotonic() * 1000
        X.key(keys[i % len(keys)])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not w.since(t0):
            time.sleep(0.001)
        w.settle()
        f = w.since(t0)
        if f:
            first.append(f[0][0] - t0)
        e = [g for g in f if g[2] == "exact"]
        if e:
            exact.append(e[0][0] - t0)
    return first, exact


def curve_drag(w, seconds=2.0, step_ms=10):
    """A point of the branching angles' Weibull curve dragged up and down
    with auto-proof on: every move is a new design. Frames per second of the
    tree during it, the median paint, and the exact frame after the button
    was let go."""
    X.combo("Control_L", "b")
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                          "^Design distribution curve for branching angles$"],
                         check=True, capture_output=True, text=True, timeout=30)
    dialog = out.stdout.split()[0]
    geo = subprocess.run(["xdotool", "getwindowgeometry", dialog], check=True, capture_output=True,
                         text=True).stdout
    left, top = (int(v) for v in geo.split("Position:")[1].split()[0].split(","))
    w.settle()
    # The middle of the Weibull editor (its place in the dialog's layout):
    # a click there adds a point, held it drags it.
    cx, cy = left + 476, top + 138
    X.move(cx, cy)
    X.button(True)
    t0 = time.monotonic() * 1000
    i = 0
    while time.monotonic() * 1000 - t0 < seconds * 1000:
        i += 1
        X.move(cx, cy + (i % 40) - 20)
        time.sleep(step_ms / 1000)
    t1 = time.monotonic() * 1000
    X.button(False)
    w.settle(quiet_ms=600)
    X.key("Escape")
    w.settle()
    return frame_rates(w, t0, t1)


def frame_rates(w, t0, t1):
    # A repeat shows the picture before it again: no new frame for the user.
    during = [f for f in w.since(t0) if f[0] <= t1 and f[2] != "repeat"]
    after = w.since(t1)
    exact = [f for f in after if f[2] == "exact"]
    fps = len(during) / ((t1 - t0) / 1000)
    screen = sum(1 for f in during if f[2] == "screen")
    paint = statistics.median([f[1] for f in during]) if during else float("nan")
    # With no screen-sized frame every frame was exact already: none follows.
    rest = exact[0][0] - t1 if exact else (0.0 if during and screen == 0 else float("nan"))
    return fps, screen, len(during), paint, rest


def drag(w, seconds=2.0, step_ms=10, held_key=None):
    """A camera drag (left button held, pointer moving), or with held_key
    that key held down while the server repeats it. Frames per second during
    it, the median time in the program's paint, and how long after the
    button or key was let go the exact frame ended."""
    # Without a window manager the window sits at the screen's corner.
    X.move(300, 300)
    if held_key:
        X.hold(held_key, True)
        time.sleep(0.3)  # the repeats start after 250 ms
    else:
        X.button(True)
    t0 = time.monotonic() * 1000
    x = 0
    while time.monotonic() * 1000 - t0 < seconds * 1000:
        if not held_key:
            x = (x + 3) % 200
            X.move(200 + x, 300)
        time.sleep(step_ms / 1000)
    t1 = time.monotonic() * 1000
    if held_key:
        X.hold(held_key, False)
    else:
        X.button(False)
    w.settle(quiet_ms=600)
    return frame_rates(w, t0, t1)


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
                lat, lat_exact = key_latency(w, ["q", "a"])
                fps, screen, n, paint, rest = drag(w)
                # Held for 0.6 s each way: at 30 repeats a second the leaves grow
                # by a tenth each time, and a longer hold times huge leaves.
                efps, escreen, en, epaint, erest = drag(w, held_key="q", seconds=0.6)
                drag(w, held_key="a", seconds=0.6)
                cfps, cscreen, cn, cpaint, crest = curve_drag(w)
                print(f"age {age}: edit key to frame ms {spread(lat)}; to the exact frame {spread(lat_exact)}")
                print(f"  camera drag {fps:.1f} frames/s ({screen} of {n} screen-sized, {paint:.1f} ms in paint), "
                      f"exact frame {rest:.0f} ms after the button was let go")
                print(f"  held edit key (30 repeats/s) {efps:.1f} frames/s ({escreen} of {en} screen-sized, "
                      f"{epaint:.1f} ms in paint), exact frame {erest:.0f} ms after the key was let go")
                print(f"  curve point drag {cfps:.1f} frames/s ({cscreen} of {cn} screen-sized, {cpaint:.1f} ms in paint), "
                      f"exact frame {crest:.0f} ms after the button was let go")
                sys.stdout.flush()
            finally:
                w.close()


if __name__ == "__main__":
    main()
