#!/usr/bin/env python3
"""The app in a real window at 1080 x 1920, measured from outside as a user's machine would see it.

Usage: scripts/bench-window.py BUILD_DIR   (run from the repository root, as `make bench` does)

The window opens on the display of DISPLAY, or else on a private Xvfb server started for the run
(-displayfd picks a free display; no TCP listener). With neither, the lines say "skipped" and why.
Figures, printed as budget lines:
  * first sky: from starting the program to its log line "startup: first sky after N ms" (read as it
    arrives on stderr), so the window and the GL context are inside;
  * peak RSS: the process's VmHWM once it has stopped growing for 4 s after the idle period (at most
    40 s more);
  * idle at 1x: the CPU time (every thread, the GL driver's too) over 5 s while nothing moves,
    from 3 s after the first sky, in cores.
"""
import os
import shutil
import subprocess
import sys
import threading
import time

WIDTH, HEIGHT = 1080, 1920
FIRST_SKY_TIMEOUT_S = 30
SETTLE_S = 3
IDLE_S = 5
RSS_QUIET_S = 4
RSS_SETTLE_MAX_S = 40


def budget(name, value, unit, limit):
    over = " OVER" if value > limit else ""
    print(f"budget {name}: {value:.4g} {unit} (limit {limit:g} {unit}){over}", flush=True)


def skipped(why):
    for name in ("windowed first sky 1080x1920", "windowed peak RSS 1080x1920", "windowed idle at 1x 1080x1920"):
        print(f"budget {name}: skipped ({why})", flush=True)


def start_xvfb():
    """A private Xvfb server; returns (process, display) or (None, reason)."""
    if not shutil.which("Xvfb"):
        return None, "no display and no Xvfb: scripts/install-deps.sh installs the xvfb package"
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        server.wait()
        return None, "Xvfb did not start"
    return server, ":" + number.decode().strip()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def settle_rss(pid):
    """Waits until the resident set has not grown for RSS_QUIET_S (the pictures the app sends to the
    device ahead, a few a frame at the idle rate, go on for seconds after the sky shows), at most
    RSS_SETTLE_MAX_S; returns how long after the first sky it settled."""
    began = time.monotonic()
    last, quiet_since = peak_rss_mb(pid), time.monotonic()
    while time.monotonic() - began < RSS_SETTLE_MAX_S:
        time.sleep(0.5)
        now = peak_rss_mb(pid)
        if now > last:
            last, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since >= RSS_QUIET_S:
            break
    return SETTLE_S + IDLE_S + (quiet_since - began)


def main():
    if len(sys.argv) != 2:
        print("usage: bench-window.py BUILD_DIR", file=sys.stderr)
        return 2
    app = os.path.join(sys.argv[1], "apps", "quorvia", "quorvia")
    if not os.access(app, os.X_OK):
        print(f"bench-window: no app at {app}", file=sys.stderr)
        return 1
    print(f"cores: {os.cpu_count()}")
    server = None
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        server, display = start_xvfb()
        if server is None:
            skipped(display)
            return 0
        env["DISPLAY"] = display
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    began = time.monotonic()
    proc = subprocess.Popen([app, "--size", f"{WIDTH}x{HEIGHT}"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    first_sky = threading.Event()
    sky_at = [0.0]
    log_tail = []

    def read_log():
        for line in proc.stderr:
            log_tail.append(line.rstrip())
            del log_tail[:-20]
            if "startup: first sky after" in line and not first_sky.is_set():
                sky_at[0] = time.monotonic() - began
                first_sky.set()

    reader = threading.Thread(target=read_log, daemon=True)
    reader.start()
    status = 0
    try:
        if not first_sky.wait(FIRST_SKY_TIMEOUT_S):
            print("bench-window: no first sky within %d s; the app's last lines:" % FIRST_SKY_TIMEOUT_S,
                  *log_tail, sep="\n", file=sys.stderr)
            skipped("the app showed no sky")
            return 1
        time.sleep(SETTLE_S)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(IDLE_S)
        cores = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
        settled_at = settle_rss(proc.pid)
        budget("windowed first sky 1080x1920", sky_at[0], "s", 0.5)
        print(f"windowed resident set settled {settled_at:.1f} s after the first sky", flush=True)
        budget("windowed peak RSS 1080x1920", peak_rss_mb(proc.pid), "MB", 200)
        budget("windowed idle at 1x 1080x1920", cores, "cores", 0.5)
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        if server:
            server.terminate()
            server.wait()
    return status


if __name__ == "__main__":
    sys.exit(main())
