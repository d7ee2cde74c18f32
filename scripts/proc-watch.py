#!/usr/bin/env python3
"""Reads a running process's threads from /proc for the measuring scripts.

  proc-watch.py idle PID SECONDS LABEL
      Wakeups per second of each thread (voluntary + involuntary context switches) and its CPU
      share over SECONDS, then the process's totals, one line each, prefixed by LABEL.
  proc-watch.py peak PID OUTFILE
      Until PID ends (or this is stopped), keeps OUTFILE holding the peak resident memory
      (VmHWM), the most threads seen at once and the CPU seconds used so far, as
      "peak_rss_kb threads_max cpu_seconds".
  proc-watch.py keep PIDFILE COMMAND ARGS...
      Writes its own process id to PIDFILE (the one to signal: python3 may be a wrapper's child),
      runs COMMAND in a session of its own and keeps every process it starts as a descendant,
      including daemons that detach (this process is their subreaper). On SIGTERM or SIGINT it
      ends them all by process id (SIGTERM, then SIGKILL after 3 s), reaps them and exits 0.
  proc-watch.py unmount DIR
      Unmounts every mount at or below DIR, the deepest first (lazily: a FUSE daemon that was
      killed leaves its mount unreachable, not unmountable at once).
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36

HZ = os.sysconf("SC_CLK_TCK")


def threads(pid):
    """{tid: (name, switches, cpu ticks)} of the process's threads now."""
    out = {}
    base = f"/proc/{pid}/task"
    for tid in os.listdir(base):
        try:
            with open(f"{base}/{tid}/comm") as f:
                name = f.read().strip()
            switches = 0
            with open(f"{base}/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            with open(f"{base}/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            continue  # the thread ended while it was read
        out[int(tid)] = (name, switches, ticks)
    return out


def status_field(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def idle(pid, seconds, label):
    before = threads(pid)
    start = time.monotonic()
    time.sleep(seconds)
    after = threads(pid)
    span = time.monotonic() - start
    total_wakeups = total_ticks = 0
    rows = []
    for tid, (name, switches, ticks) in sorted(after.items()):
        _, s0, t0 = before.get(tid, (name, 0, 0))
        wakeups, cpu = switches - s0, ticks - t0
        total_wakeups += wakeups
        total_ticks += cpu
        rows.append((name, tid, wakeups / span, 100.0 * cpu / HZ / span))
    gone = len(set(before) - set(after))
    for name, tid, rate, cpu in rows:
        print(f"{label}  thread {name:<16} {tid:>7}  {rate:7.2f} wakeups/s  {cpu:6.3f} % of a core")
    print(f"{label}  TOTAL {len(after)} threads ({gone} ended)  {total_wakeups / span:7.2f} wakeups/s  "
          f"{100.0 * total_ticks / HZ / span:6.3f} % of a core  over {span:.1f} s")


def peak(pid, outfile):
    most = 0
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    rss = 0
    while not stop:
        try:
            most = max(most, status_field(pid, "Threads"))
            rss = max(rss, status_field(pid, "VmHWM"))
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            cpu = (int(fields[11]) + int(fields[12])) / HZ
        except (FileNotFoundError, ProcessLookupError):
            break
        with open(outfile, "w") as f:
            f.write(f"{rss} {most} {cpu:.2f}\n")
        time.sleep(0.1)


def live_descendants(root):
    """Pids of the processes below root that have not ended (zombies excluded)."""
    children = {}
    state = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):
            continue
        state[int(entry)] = fields[0]
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            todo.append(child)
            if state.get(child) != "Z":
                found.append(child)
    return found


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class Stop(Exception):
    pass


def keep(pidfile, command):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print(f"proc-watch: cannot become a subreaper (errno {ctypes.get_errno()}); detached daemons "
              "may outlive the run", file=sys.stderr)

    def stop(*_):
        raise Stop()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    with open(pidfile + ".new", "w") as f:
        f.write(f"{os.getpid()}\n")
    os.replace(pidfile + ".new", pidfile)
    try:
        subprocess.Popen(command, start_new_session=True)
        # Until told to stop; an orphan that ends is reaped here too.
        while True:
            try:
                os.wait()
            except ChildProcessError:
                signal.pause()
    except Stop:
        pass
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    me = os.getpid()
    for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 2.0)):
        for pid in live_descendants(me):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            reap()
            if not live_descendants(me):
                return
            time.sleep(0.05)
    left = live_descendants(me)
    if left:
        print(f"proc-watch: processes that would not end: {left}", file=sys.stderr)


def unescape(field):
    """A mount point as /proc/self/mountinfo writes it (space, tab, newline, backslash in octal)."""
    return re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), field)


def unmount(folder):
    folder = os.path.realpath(folder)
    points = []
    with open("/proc/self/mountinfo") as f:
        for line in f:
            point = unescape(line.split()[4])
            if point == folder or point.startswith(folder + "/"):
                points.append(point)
    fuse = shutil.which("fusermount3") or shutil.which("fusermount")
    failed = False
    for point in sorted(set(points), key=len, reverse=True):
        tries = [["umount", "-l", point]]
        if os.geteuid() != 0 and fuse:
            tries.insert(0, [fuse, "-u", "-z", point])
        if not any(subprocess.run(t, stderr=subprocess.DEVNULL).returncode == 0 for t in tries):
            print(f"proc-watch: could not unmount {point}", file=sys.stderr)
            failed = True
    sys.exit(1 if failed else 0)


def main(argv):
    if len(argv) == 5 and argv[1] == "idle":
        idle(int(argv[2]), float(argv[3]), argv[4])
    elif len(argv) == 4 and argv[1] == "peak":
        peak(int(argv[2]), argv[3])
    elif len(argv) >= 4 and argv[1] == "keep":
        keep(argv[2], argv[3:])
    elif len(argv) == 3 and argv[1] == "unmount":
        unmount(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
