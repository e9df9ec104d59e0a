#!/usr/bin/env python3
"""A reader that goes away, as in `velmar < big.in | head -1`, for both
programs, through a real pipe whose reading end the test closes after the
first line.

With SIGPIPE at its default action (as a shell starts a pipeline), each
program ends by SIGPIPE, as filters do, and writes nothing on standard
error. Started with SIGPIPE ignored, it meets the failed write as any other:
one line on standard error and status 1.

    closed_pipe.py VELMAR VELMAR_UCI
"""
import os
import signal
import subprocess
import sys
import tempfile

velmar, velmar_uci = sys.argv[1:3]
failures = []

# Inputs whose answers run to megabytes, far more than a pipe holds.
cases = [
    (velmar, "PR;PR;PR\n" * 5000 + "EN\n"),
    (velmar_uci, "isready\n" * 400000 + "quit\n"),
]


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


for program, text in cases:
    name = os.path.basename(program)
    with tempfile.TemporaryFile() as stdin:
        stdin.write(text.encode())
        for ignored in (False, True):
            stdin.seek(0)
            # subprocess starts the child with SIGPIPE at its default action
            # (restore_signals); preexec_fn then ignores it where asked.
            child = subprocess.Popen(
                [program],
                stdin=stdin,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                preexec_fn=ignore_sigpipe if ignored else None,
            )
            first = child.stdout.readline()
            child.stdout.close()
            errors = child.stderr.read().decode(errors="replace")
            status = child.wait()
            how = f"{name} with SIGPIPE {'ignored' if ignored else 'at its default'}"
            if not first:
                failures.append(f"{how}: no first line")
            if ignored:
                expected = f"{name}: cannot write to standard output: Broken pipe\n"
                if status != 1 or errors != expected:
                    failures.append(f"{how}: status {status}, standard error {errors!r}; expected 1, {expected!r}")
            elif status != -signal.SIGPIPE or errors:
                failures.append(f"{how}: status {status}, standard error {errors!r}; expected SIGPIPE, silent")

for failure in failures:
    print("FAIL", failure)
if failures:
    sys.exit(1)
print("both programs end as documented when their reader goes away")
