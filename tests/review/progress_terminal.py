#!/usr/bin/env python3
"""velmar-review's progress bar: on standard error when it is a terminal (a
pseudo-terminal here), ending in a cleared line, with standard output the
same as without it; nothing on standard error when it is a pipe.

    progress_terminal.py VELMAR_REVIEW GAMES.PGN
"""
import os
import pty
import subprocess
import sys

program, games = sys.argv[1], sys.argv[2]
plain = subprocess.run([program, games], capture_output=True, timeout=300)
controller, terminal = pty.openpty()
with_bar = subprocess.run([program, games], stdout=subprocess.PIPE, stderr=terminal, timeout=300)
os.close(terminal)
shown = b""
while True:
    try:
        chunk = os.read(controller, 65536)
    except OSError:  # the terminal's other end is closed: all is read
        break
    if not chunk:
        break
    shown += chunk
os.close(controller)

failures = []
if with_bar.stdout != plain.stdout:
    failures.append("standard output differs with a terminal on standard error")
# The pipe gets only the one error line of the bad game.
if plain.stderr.count(b"\n") != 1 or b"\r" in plain.stderr:
    failures.append(f"standard error to a pipe: {plain.stderr!r}")
# The two good games have 8 and 7 positions.
if b"15/15 positions, 2/2 games" not in shown:
    failures.append(f"no finished bar on the terminal: {shown[-200:]!r}")
if b"0/15 positions, 0/2 games" not in shown or b"left" not in shown:
    failures.append(f"no bar at the start or no time left: {shown[:200]!r}")
if not shown.endswith(b"\r\x1b[K"):
    failures.append(f"the bar is not cleared at the end: {shown[-40:]!r}")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
