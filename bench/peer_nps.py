#!/usr/bin/env python3
"""velmar-uci's nodes a second beside another UCI engine's (by default
Debian's Stockfish on one thread), in one interleaved run.

Each round searches the same positions with both engines in turn, the
engine's process already started and ready (uci, isready, ucinewgame): the
time is from `go` to `bestmove`, the nodes those asked for (`go nodes`:
velmar-uci 5,000,000, the peer 1,000,000; both stop within a few moves of
the count). The ratio of the two rates is worked out per round and
position, and its min, median and max over the rounds printed per position
and for the sum of the four, by the clock and by the processor time each
process used (which the load of other processes disturbs less). On a shared machine pin both to the same cores
(taskset -c 13,14 bench/peer_nps.py ...) so that both meet the same load;
the load average before and after is printed.

    bench/peer_nps.py [--engine velmar-uci] [--peer /usr/games/stockfish]
                      [--rounds 9] [--nodes 5000000] [--peer-nodes 1000000]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

POSITIONS = [
    ("start", "startpos"),
    ("kiwipete", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("middlegame", "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9"),
    ("ending", "fen 8/5pk1/6p1/3R4/8/6P1/r4PK1/8 b - - 40 60"),
]


class Engine:
    def __init__(self, command, options):
        self.process = subprocess.Popen(
            [command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        for name, value in options:
            self.send(f"setoption name {name} value {value}")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def wait_for(self, word):
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit(f"peer_nps.py: the engine ended before '{word}'")
            if line.split()[:1] == [word]:
                return line

    def cpu_seconds(self):
        """Processor time the engine's process has used so far."""
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def search(self, position, nodes):
        """Seconds from go to bestmove: by the clock, and of processor time."""
        self.send("ucinewgame")
        self.send(f"position {position}")
        self.send("isready")
        self.wait_for("readyok")
        cpu = self.cpu_seconds()
        started = time.perf_counter()
        self.send(f"go nodes {nodes}")
        self.wait_for("bestmove")
        return time.perf_counter() - started, self.cpu_seconds() - cpu

    def close(self):
        self.send("quit")
        self.process.wait()


def summary(ratios):
    return f"min {min(ratios):6.2f}  median {statistics.median(ratios):6.2f}  max {max(ratios):6.2f}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(here, "..", "build", "uci", "velmar-uci"))
    parser.add_argument("--peer", default="/usr/games/stockfish")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--nodes", type=int, default=5_000_000)
    parser.add_argument("--peer-nodes", type=int, default=1_000_000)
    args = parser.parse_args()
    for program in (args.engine, args.peer):
        if not os.access(program, os.X_OK):
            sys.exit(f"peer_nps.py: {program} not found")

    print(f"load average before: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
    ours = Engine(args.engine, [])
    peer = Engine(args.peer, [("Threads", 1), ("Hash", 16)])
    # Per position and for all four: the ratio by the clock and by processor time.
    ratios = {name: ([], []) for name, _ in POSITIONS + [("all four", "")]}
    for round_number in range(1, args.rounds + 1):
        sums = [0.0, 0.0, 0.0, 0.0]  # ours by clock, by processor; the peer's
        for name, position in POSITIONS:
            ours_wall, ours_cpu = ours.search(position, args.nodes)
            peer_wall, peer_cpu = peer.search(position, args.peer_nodes)
            for k, (o, p) in enumerate(((ours_wall, peer_wall), (ours_cpu, peer_cpu))):
                ratios[name][k].append((args.nodes / o) / (args.peer_nodes / p))
            for k, t in enumerate((ours_wall, ours_cpu, peer_wall, peer_cpu)):
                sums[k] += t
        for k in range(2):
            ratios["all four"][k].append((args.nodes / sums[k]) / (args.peer_nodes / sums[k + 2]))
        n = len(POSITIONS)
        print(f"round {round_number}: velmar-uci {n * args.nodes / sums[0] / 1e6:5.2f} M nodes/s, "
              f"peer {n * args.peer_nodes / sums[2] / 1e6:5.2f} M nodes/s (by the clock); ratio "
              f"{ratios['all four'][0][-1]:5.2f} by the clock, {ratios['all four'][1][-1]:5.2f} by processor time",
              flush=True)
    ours.close()
    peer.close()
    print(f"velmar-uci's nodes a second over the peer's, {args.rounds} rounds:")
    for name in ratios:
        print(f"  {name:<11} by the clock {summary(ratios[name][0])}   by processor time {summary(ratios[name][1])}")
    print(f"load average after: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
