#!/usr/bin/env python3
"""Finds a tap script that carries the cat through a level, by greedy search over headless runs.

    tools/level_gen/solve.py build/default/src/app/catrun f1 915 > assets/scenes/f1.solution.txt

At each first death (or where the cat gets stuck against a wall) it tries a tap of 3, 10 or 20
frames at every frame of the 75 before, keeps the one that survives longest (or gets furthest),
and goes on until the cat passes end_x with no death. Any change to the physics or the level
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
        first = max(death - 75, (taps[-1][0] + taps[-1][1] + 2) if taps else 0)
        candidates = [(t, h) for t in range(death - 1, first, -1) for h in (3, 10, 20)]
        best = None
        for cand, (d2, x2) in pool.map(lambda c: (c, run(taps + [c], horizon)), candidates):
            score = d2 if d2 >= 0 else horizon + x2
            if best is None or score > best[0]:
                best = (score, cand)
        if best is None or best[0] <= death:
            sys.exit(f"no tap gets past frame {death} (x = {x:.1f})")
        taps.append(best[1])
        print(f"tap at {best[1][0]} for {best[1][1]} frames", file=sys.stderr)
    print(f"# Taps that carry the cat from the start of {scene} past x = {end_x:g}.")
    for t, h in sorted(taps):
        print(f"{t} tap\n{t + h} release")


if __name__ == "__main__":
    main()
