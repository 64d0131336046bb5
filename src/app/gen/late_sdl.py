#!/usr/bin/env python3
"""Writes src/app/late_sdl.inc: a forwarder row for every SDL2 and SDL2_ttf function the
catrun executable imports, with its prototype read from the installed headers.

Run from the source root after a build, when catrun starts using another SDL function:
    python3 src/app/gen/late_sdl.py build/default/src/app/catrun src/app/late_sdl.inc
The functions already forwarded are kept (the executable defines them, so it no longer
imports them) and the ones it still imports are added. A function left out makes the linker
bind libSDL2 at start again (the catrun_start_libs test says so)."""
import glob
import re
import subprocess
import sys


def imported(exe):
    out = subprocess.run(["nm", "-D", "--undefined-only", exe], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        name = line.split()[-1].split("@")[0]
        if re.match(r"^(SDL_|TTF_)[A-Za-z0-9_]+$", name):
            names.add(name)
    return sorted(names)


def forwarded(inc):
    try:
        return set(re.findall(r"^LATE_CALL\(\w+, [^,]+, (\w+),", open(inc).read(), flags=re.M))
    except FileNotFoundError:
        return set()


def main():
    exe, inc = sys.argv[1], sys.argv[2]
    text = " ".join(open(f, errors="ignore").read() for f in sorted(glob.glob("/usr/include/SDL2/*.h")))
    flat = re.sub(r"\s+", " ", re.sub(r"/\*.*?\*/", " ", text, flags=re.S))
    rows = ["// Made by src/app/gen/late_sdl.py from the SDL2 headers; do not edit."]
    for name in sorted(set(imported(exe)) | forwarded(inc)):
        m = re.search(r"extern DECLSPEC ([^;()]*?)\s*SDLCALL " + re.escape(name) + r"\s*\(([^;]*?)\)\s*[^;]*;", flat)
        if not m:
            sys.exit(f"late_sdl.py: no prototype for {name}")
        ret, params = m.group(1).strip(), m.group(2).strip()
        if "..." in params:
            sys.exit(f"late_sdl.py: {name} takes variable arguments; forward it by hand")
        args = []
        if params != "void":
            for p in params.split(","):
                arg = re.findall(r"[A-Za-z_][A-Za-z0-9_]*", p.split("[")[0])[-1]
                args.append(arg)
        lib = "g_ttf" if name.startswith("TTF_") else "g_sdl"
        if ret == "void":
            fail = "return"
        elif "char" in ret and "*" in ret:
            fail = 'return "' + ("libSDL2_ttf" if lib == "g_ttf" else "libSDL2") + ' is missing"'
        elif "*" in ret:
            fail = "return nullptr"
        elif ret == "int":
            fail = "return -1"
        elif ret == "SDL_bool":
            fail = "return SDL_FALSE"
        else:
            fail = "return {}"
        rows.append(f"LATE_CALL({lib}, {ret}, {name}, ({params}), ({', '.join(args)}), {fail})")
    with open(inc, "w") as out:
        out.write("\n".join(rows) + "\n")


main()
