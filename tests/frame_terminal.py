#!/usr/bin/env python3
"""The board's frame, byte 172 or its UTF-8 encoding, by where standard
output goes and by the locale: with --frame=auto (the default) it is UTF-8
exactly when standard output is a terminal whose locale (the first of LC_ALL,
LC_CTYPE and LANG that is set and not empty) names UTF-8; --frame=byte,
--frame=utf8 and --utf8 force either, the last one given counting. The
program runs on a pseudo-terminal, on a pipe and into a file; its whole
output is compared.

usage: frame_terminal.py PROGRAM
"""
import os
import pty
import select
import subprocess
import sys
import tempfile
import tty

PROGRAM = sys.argv[1]
LOCALE_VARIABLES = ("LC_ALL", "LC_CTYPE", "LANG")
BYTE = b"\xac"
UTF8 = b"\xc2\xac"


def expected(frame_char):
    """The greeting, the prompt, PR's echo and board, and EN's echo."""
    frame = b"   " + frame_char * 8 + b"\n"
    echo = lambda statement: b" " + statement.ljust(73) + b" \n"
    ranks = [b"rnbqkbnr", b"pppppppp"] + [b"--------"] * 4 + [b"PPPPPPPP", b"RNBQKBNR"]
    board = b"\n B abcdefgh\n" + frame
    for digit, rank in zip(b"87654321", ranks):
        board += b" " + bytes([digit]) + b" " + rank + b"\n"
    board += frame + b" W abcdefgh\n"
    greeting = b" " * 6 + b"\nHi.  This is Velmar 0.5\n" + b" " * 6 + b"\n"
    return greeting + b" Enter move or type go.".ljust(30) + b"\n" + echo(b"PR") + board + echo(b"EN")


def environment(locale):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(locale)
    return env


def run_on_terminal(args, locale):
    """Standard output on a pseudo-terminal in raw mode (no newline
    translation); standard input is a pipe."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    proc = subprocess.Popen([PROGRAM] + args, stdin=subprocess.PIPE, stdout=slave,
                            stderr=subprocess.PIPE, env=environment(locale))
    os.close(slave)
    proc.stdin.write(b"PR\nEN\n")
    proc.stdin.close()
    output = b""
    while True:
        # A guard against a hang, not a timing.
        ready, _, _ = select.select([master], [], [], 120)
        if not ready:
            proc.kill()
            raise SystemExit("no output for 120 s from %s; so far: %r" % (args, output))
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other end is closed
            break
        if not chunk:
            break
        output += chunk
    os.close(master)
    proc.wait(timeout=120)
    return proc.returncode, output


def run_on_pipe(args, locale):
    proc = subprocess.run([PROGRAM] + args, input=b"PR\nEN\n", capture_output=True,
                          env=environment(locale), timeout=120)
    return proc.returncode, proc.stdout


def run_into_file(args, locale):
    with tempfile.TemporaryFile() as out:
        proc = subprocess.run([PROGRAM] + args, input=b"PR\nEN\n", stdout=out,
                              env=environment(locale), timeout=120)
        out.seek(0)
        return proc.returncode, out.read()


# (where the output goes, arguments, locale variables, frame expected)
CASES = [
    (run_on_terminal, [], {"LANG": "C.UTF-8"}, UTF8),
    (run_on_terminal, [], {"LANG": "sr_RS.UTF-8@latin"}, UTF8),
    # Empty variables are passed over; LC_CTYPE comes before LANG.
    (run_on_terminal, [], {"LC_ALL": "", "LC_CTYPE": "de_DE.utf8", "LANG": "C"}, UTF8),
    (run_on_terminal, [], {"LC_ALL": "C", "LANG": "en_US.UTF-8"}, BYTE),
    (run_on_terminal, [], {"LC_CTYPE": "POSIX", "LANG": "C.UTF-8"}, BYTE),
    (run_on_terminal, [], {"LANG": "de_DE.ISO-8859-1"}, BYTE),
    (run_on_terminal, [], {"LANG": "en_US"}, BYTE),
    (run_on_terminal, [], {}, BYTE),
    (run_on_terminal, ["--frame", "auto"], {"LANG": "C.UTF-8"}, UTF8),
    (run_on_terminal, ["--frame=byte"], {"LANG": "C.UTF-8"}, BYTE),
    (run_on_terminal, ["--utf8", "--frame=byte"], {"LC_ALL": "C.UTF-8"}, BYTE),
    (run_on_terminal, ["--utf8"], {"LC_ALL": "C"}, UTF8),
    (run_on_terminal, ["--frame=byte", "--frame=utf8"], {}, UTF8),
    # A pipe or a file keeps the byte whatever the locale, unless forced.
    (run_on_pipe, [], {"LC_ALL": "C.UTF-8"}, BYTE),
    (run_on_pipe, ["--frame=auto"], {"LANG": "en_US.UTF-8"}, BYTE),
    (run_on_pipe, ["--frame=utf8"], {"LC_ALL": "C"}, UTF8),
    (run_into_file, [], {"LANG": "C.UTF-8"}, BYTE),
]

failures = 0
for run, args, locale, frame in CASES:
    status, output = run(args, locale)
    want = expected(frame)
    if status != 0 or output != want:
        failures += 1
        print("FAIL: %s %s with %s: status %s\n  expected %r\n  got      %r"
              % (run.__name__, args, locale, status, want, output))
sys.exit(1 if failures else 0)
