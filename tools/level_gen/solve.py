#!/usr/bin/env python3
"""Finds a tap script that carries the cat through a level, by greedy search over headless runs.

    tools/level_gen/solve.py build/default/src/app/catrun f1 915 > assets/scenes/f1.solution.txt

At each first death (or where the cat gets stuck against a wall) it tries a tap of 3, 10 or 20
frames at every frame of the 75 before, keeps the one that survives longest (or gets furthest),
and goes on until the cat passes end_x with no death. When no tap helps, it takes back the
previous tap and searches a wider stretch. Any change to the physics or the level
shifts the exact path, so rerun this after such changes and commit the new solution.
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    binary, scene, end_x = sys.argv[1], sys.argv[2], float(sys.argv[3])
    frames = int(sys.argv[4]) if len(sys.argv) > 4 else 5400
    work = tempfile.mkdtemp(prefix="solve_")

    def run(taps, n):
        fd, script = tempfile.mkstemp(suffix=".txt", dir=work)
        os.close(fd)
        report = script + ".json"
        with open(script, "w") as f:
            f.write("".join(f"{t} tap\n{t + h} release\n" for t, h in sorted(taps)))
        subprocess.run([binary, "--headless", "--scene", scene, "--frames", str(n), "--input", script,
                        "--report", report], stderr=subprocess.DEVNULL, check=True)
        with open(report) as f:
            cat = json.load(f)["cat"]
        os.remove(script)
        os.remove(report)
        return cat["first_death_frame"], cat["position"][0]

    pool = ThreadPoolExecutor(max(1, (os.cpu_count() or 2) - 1))
    taps = []
    while True:
        death, x = run(taps, frames)
        if death < 0 and x >= end_x:
            break
        if death < 0:  # stuck: find the frame where it stopped moving
            lo, hi = 0, frames
            while hi - lo > 4:
                mid = (lo + hi) // 2
                if run(taps, mid)[1] >= x - 0.5:
                    hi = mid
                else:
                    lo = mid
            death = hi
        horizon = death + 240
        x_there = run(taps, death)[1]

        def progress(result):
            # Survives longer, or gets past where it was stuck; a stuck cat that only hops in
            # place does not count.
            d2, x2 = result
            if d2 >= 0:
                return d2 > death + 1, d2
            return x2 > x_there + 5.0, horizon + x2

        def best_tap(base, window):
            first = max(death - window, (base[-1][0] + base[-1][1] + 2) if base else 0)
            candidates = [(t, h) for t in range(death - 1, first, -1) for h in (3, 10, 20)]
            best = None
            for cand, result in pool.map(lambda c: (c, run(base + [c], horizon)), candidates):
                good, score = progress(result)
                if good and (best is None or score > best[0]):
                    best = (score, cand)
            return best

        best = best_tap(taps, 75)
        # A tap that only put the trouble off a little can leave no room for the one that
        # is needed: take taps back, one at a time, and search a wider stretch instead.
        dropped_taps = []
        while best is None and taps and len(dropped_taps) < 3:
            dropped_taps.append(taps.pop())
            print(f"dropping the tap at {dropped_taps[-1][0]}", file=sys.stderr)
            best = best_tap(taps, max(120, death - dropped_taps[-1][0] + 40))
        if best is None:
            sys.exit(f"no tap gets past frame {death} (x = {x:.1f})")
        taps.append(best[1])
        print(f"tap at {best[1][0]} for {best[1][1]} frames", file=sys.stderr)
    print(f"# Taps that carry the cat from the start of {scene} past x = {end_x:g}.")
    for t, h in sorted(taps):
        print(f"{t} tap\n{t + h} release")


if __name__ == "__main__":
    main()
