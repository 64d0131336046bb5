#!/usr/bin/env bash
# Rebuilds every scene and solution into a scratch copy of the assets and fails if any file
# differs from the committed one: the committed scenes must be exactly what the templates make.
#   check_rebuild.sh <level_gen binary> <assets dir>
set -euo pipefail
gen=$1
assets=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$assets/prefabs" "$tmp/prefabs"
mkdir "$tmp/scenes"
cp "$assets/scenes/build.json" "$tmp/scenes/"
if ! "$gen" "$tmp/scenes" >"$tmp/out.log" 2>&1; then
    tail -20 "$tmp/out.log"
    echo "level_gen failed"
    exit 1
fi
fail=0
for f in "$tmp"/scenes/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$assets/scenes/$name"; then
        echo "differs from the committed file: scenes/$name (rerun level_gen and commit)"
        fail=1
    fi
done
exit $fail
