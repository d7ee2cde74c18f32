#!/usr/bin/env python3
"""Reads a running process's threads from /proc for the measuring scripts.

  proc-watch.py idle PID SECONDS LABEL
      Wakeups per second of each thread (voluntary + involuntary context switches) and its CPU
      share over SECONDS, then the process's totals, one line each, prefixed by LABEL.
  proc-watch.py peak PID OUTFILE
      Until PID ends (or this is stopped), keeps OUTFILE holding the peak resident memory
      (VmHWM), the most threads seen at once and the CPU seconds used so far, as
      "peak_rss_kb threads_max cpu_seconds".
"""
import os
import signal
import sys
import time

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


def main(argv):
    if len(argv) == 5 and argv[1] == "idle":
        idle(int(argv[2]), float(argv[3]), argv[4])
    elif len(argv) == 4 and argv[1] == "peak":
        peak(int(argv[2]), argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
