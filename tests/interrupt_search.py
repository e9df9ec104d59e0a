#!/usr/bin/env python3
"""Ctrl-C (SIGINT) during the computer's search stops the search and plays
the best move found so far, and the program reads input next (a GO with a
count makes no further moves); anywhere else SIGINT ends the program.

usage: interrupt_search.py PROGRAM
"""
import os
import select
import signal
import subprocess
import sys

PROGRAM = sys.argv[1]
# Far more than any machine searches before the signal comes: the search
# would otherwise run for many seconds and end with exactly this many nodes.
BUDGET = 20000000
PROMPT = "Enter move or type go."
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class Session:
    def __init__(self, text):
        # The default action for SIGINT, even if whoever runs the tests
        # ignores it (a shell's background job does).
        self.proc = subprocess.Popen(
            [PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.output = b""
        self.send(text)

    def send(self, text):
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()

    def wait_for(self, text, after=0):
        """Reads the output until `text` appears behind position `after`;
        returns the position behind it. A guard against a hang, not a timing."""
        needle = text.encode()
        while self.output.find(needle, after) < 0:
            ready, _, _ = select.select([self.proc.stdout], [], [], 300)
            if not ready:
                raise SystemExit("no %r after 300 s; output so far:\n%s" % (text, self.output.decode("latin-1")))
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise SystemExit("output ended before %r:\n%s" % (text, self.output.decode("latin-1")))
            self.output += chunk
        return self.output.find(needle, after) + len(needle)

    def interrupt(self):
        self.proc.send_signal(signal.SIGINT)

    def finish(self):
        rest, err = self.proc.communicate(timeout=300)
        self.output += rest
        return self.proc.returncode, self.output.decode("latin-1"), err.decode("latin-1")


def check_move_shown(text, what):
    """The announcement, the board and the statistics of one computer move."""
    lines = text.split("\n")
    check(len(lines) > 20, what + ": too short:\n" + text)
    if len(lines) <= 20:
        return
    check(lines[1].startswith("   My move - ") and len(lines[1]) == 30, what + ": announcement: %r" % lines[1])
    check(lines[3] == " B abcdefgh" and lines[14] == " W abcdefgh", what + ": board:\n" + text)
    check(lines[15] == " " * 16, what + ": blank line: %r" % lines[15])
    nodes = lines[16][len("Nodes  : "):]
    check(lines[16].startswith("Nodes  : ") and nodes.isdigit() and int(nodes) < BUDGET,
          what + ": not a cut search: %r" % lines[16])
    score = lines[17][len("Score  : "):]
    check(lines[17].startswith("Score  : ") and score.lstrip("-").isdigit() and abs(int(score)) <= 32767,
          what + ": score: %r" % lines[17])
    check(lines[18] == "Move No: 1", what + ": %r" % lines[18])
    check(lines[20] == PROMPT, what + ": prompt: %r" % lines[20])


# 1. Interrupted search: the move is played and shown, and the next line is
# read; no further computer move follows, whether the search was one of
# GO 3 or the reply to a typed move (RE on).
for start_input in ["GO", "GO 3", "P-K4"]:
    what = "interrupted search after %s" % start_input
    s = Session("LE FNODEL %d\n%s\n" % (BUDGET, start_input))
    thinking = s.wait_for(" Thinking.....")
    s.interrupt()
    s.send("WH\nEN\n")
    status, out, err = s.finish()
    check(status == 0, "%s: exit status %s, stderr %r" % (what, status, err))
    start = out.find(" Thinking.....")
    check_move_shown(out[start:], what)
    check(out.count(" Thinking.....") == 1, "%s: more than one computer move:\n%s" % (what, out))
    announcement = out[start:].split("\n")[1]
    # WH prints the announcement again: the program went on reading input.
    check(out.count(announcement) == 2, "%s: no WH after the move:\n%s" % (what, out))
    check(" EN " in out[start:], "%s: EN not read after the move" % what)

# 2. At the prompt, SIGINT ends the program as it always did.
s = Session("")
s.wait_for(" Enter move or type go.")
s.interrupt()
status, out, err = s.finish()
check(status == -signal.SIGINT, "interrupt at start-up: exit status %s" % status)

# 3. After an interrupted search the usual action is back.
s = Session("LE FNODEL %d\nGO\n" % BUDGET)
after = s.wait_for(" Thinking.....")
s.interrupt()
s.wait_for(PROMPT, after)
s.interrupt()
status, out, err = s.finish()
check(status == -signal.SIGINT, "interrupt after the move: exit status %s" % status)
check_move_shown(out[out.find(" Thinking....."):], "before the second interrupt")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
