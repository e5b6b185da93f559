#!/usr/bin/env python3
"""Perft of the rules beside Stockfish's on the same positions.

Runs perft_bench (the rules' counts and times), then Stockfish's `go perft` on
each of its lines through UCI, timed from the command to Stockfish's total, and
prints both rates and their ratio. Stockfish is the Debian package `stockfish`.

    bench/perft_vs_stockfish.py [build/bench/perft_bench] [repeats]
"""
import os
import shutil
import subprocess
import sys
import time


def stockfish_path():
    path = shutil.which("stockfish") or "/usr/games/stockfish"
    if not os.path.exists(path):
        sys.exit("perft_vs_stockfish: stockfish is not installed (apt-get install stockfish)")
    return path


def ours(bench, repeats):
    out = subprocess.run([bench, str(repeats)], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("perft_vs_stockfish: perft_bench failed:\n" + out.stdout + out.stderr)
    rows = []
    for line in out.stdout.splitlines()[1:]:
        fields = line.split()
        if fields[0] == "all":
            continue
        # The FEN has six fields, then depth, nodes, seconds, rate.
        rows.append((" ".join(fields[:6]), int(fields[6]), int(fields[7]), float(fields[8])))
    return rows


class Stockfish:
    def __init__(self):
        self.proc = subprocess.Popen([stockfish_path()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name Threads value 1")
        self.send("isready")
        self.wait_for("readyok")

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def wait_for(self, prefix):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                sys.exit("perft_vs_stockfish: stockfish ended early")
            if line.startswith(prefix):
                return line

    def perft(self, fen, depth):
        self.send("position fen " + fen)
        self.send("isready")
        self.wait_for("readyok")
        start = time.perf_counter()
        self.send("go perft %d" % depth)
        line = self.wait_for("Nodes searched")
        return int(line.split(":")[1]), time.perf_counter() - start

    def close(self):
        self.send("quit")
        self.proc.wait()


def usage_error(message):
    print("perft_vs_stockfish: " + message, file=sys.stderr)
    sys.exit(2)


def main():
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/bench/perft_bench"
    if not os.access(bench, os.X_OK):
        usage_error("%s is not an executable (build the perft_bench target)" % bench)
    try:
        repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    except ValueError:
        usage_error("repeats must be a whole number, not '%s'" % sys.argv[2])
    rows = ours(bench, repeats)
    engine = Stockfish()
    total_ours = total_theirs = 0.0
    print("%-70s %5s %12s %9s %9s %7s" % ("fen", "depth", "nodes", "ours s", "sf s", "ours/sf"))
    for fen, depth, nodes, seconds in rows:
        best = None
        for _ in range(repeats):
            counted, taken = engine.perft(fen, depth)
            if counted != nodes:
                sys.exit("perft_vs_stockfish: %s depth %d: ours %d, stockfish %d" % (fen, depth, nodes, counted))
            best = taken if best is None else min(best, taken)
        total_ours += seconds
        total_theirs += best
        print("%-70s %5d %12d %9.4f %9.4f %7.2f" % (fen, depth, nodes, seconds, best, seconds / best))
    engine.close()
    print("%-70s %5s %12s %9.4f %9.4f %7.2f" % ("all", "", "", total_ours, total_theirs, total_ours / total_theirs))


if __name__ == "__main__":
    main()
