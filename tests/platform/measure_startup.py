#!/usr/bin/env python3
"""Start-up time of a suite program to its first drawn screen.

Runs the program on a pseudo-terminal of 80 x 25 (TERM=xterm-256color,
C.UTF-8) again and again, takes the time from the start until the first
screen has been sent whole (the status word "Ready" has arrived and the
output then rests for 100 ms: the time of its last byte counts), ends the
program with SIGTERM and prints the median and the spread.

    measure_startup.py build/bin/quellor [runs]
"""
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time


def one_run(program):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
        os.execv(program, [program])
    start = time.perf_counter()
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output, last = b"", None
    while True:
        ready, _, _ = select.select([fd], [], [], 0.1 if b"Ready" in output else 5)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        output += data
        last = time.perf_counter()
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    if b"Ready" not in output:
        raise SystemExit("%s drew no screen with Ready on it" % program)
    return last - start


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    os.chdir(os.path.dirname(program))
    times = sorted(one_run(program) for _ in range(runs))
    print("%s: median %.1f ms over %d runs (min %.1f, max %.1f)" % (
        os.path.basename(program), 1000 * statistics.median(times), runs, 1000 * times[0], 1000 * times[-1]))


if __name__ == "__main__":
    main()
