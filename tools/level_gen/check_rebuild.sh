#!/usr/bin/env bash
# Rebuilds every scene, solution and generated template into a scratch copy of the assets and
# fails if any file differs from the committed one, or if a committed one is no longer made:
# the committed scenes must be exactly what the generator makes.
#   check_rebuild.sh <level_gen binary> <assets dir> <test scenes dir>
set -euo pipefail
gen=$1
assets=$2
tests=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/assets/scenes" "$tmp/tests/scenes"
cp -r "$assets/prefabs" "$tmp/assets/prefabs"
rm -rf "$tmp/assets/prefabs/Level" "$tmp/assets/prefabs/Native"  # the generator's own, made afresh
cp "$assets/scenes/build.json" "$tmp/assets/scenes/"
# The bots' committed courses are checked as they stand (a fair race keeps them, as a full
# generate would); only a level whose course no longer holds is solved again.
if ! "$gen" "$tmp/assets/scenes" --test-scenes "$tmp/tests/scenes" --marks-from "$assets/scenes" >"$tmp/out.log" 2>&1; then
    tail -20 "$tmp/out.log"
    echo "level_gen failed"
    exit 1
fi
fail=0
# compare <made dir> <committed dir> <label>
compare() {
    local f name
    for f in "$1"/*; do
        [ -f "$f" ] || continue
        name=$(basename "$f")
        if ! cmp -s "$f" "$2/$name"; then
            echo "differs from the committed file: $3/$name (rerun level_gen and commit)"
            fail=1
        fi
    done
    for f in "$2"/*; do
        [ -f "$f" ] || continue
        name=$(basename "$f")
        if [ ! -e "$1/$name" ]; then
            echo "committed but no longer written by level_gen: $3/$name (remove it)"
            fail=1
        fi
    done
}
compare "$tmp/assets/prefabs/Level" "$assets/prefabs/Level" "assets/prefabs/Level"
compare "$tmp/assets/prefabs/Native" "$assets/prefabs/Native" "assets/prefabs/Native"
compare "$tmp/assets/scenes" "$assets/scenes" "assets/scenes"
compare "$tmp/tests/scenes" "$tests" "tests/scenes"
exit $fail
