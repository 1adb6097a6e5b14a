#!/bin/bash
# The designs in presets/: each loads cleanly with the default images, draws a
# tree, and is a tree of its own rather than the defaults again.
# usage: bash presets.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
presets=$(cd "$2/../../presets" && pwd) || { echo "FAIL: no presets folder"; exit 1; }

shopt -s nullglob
designs=("$presets"/*.tree)
[ ${#designs[@]} -ge 6 ] || fail "only ${#designs[@]} designs in $presets"

# Reference pictures: the defaults, and a tree of no strands (the bare background).
"$cli" defaults "$work/defaults.tree" || fail "cannot write the defaults"
sed '3s/^[0-9]*/0/' "$work/defaults.tree" > "$work/empty.tree"
"$cli" render "$work/defaults.tree" -o "$work/defaults.bmp" --size 120x120 2>/dev/null || fail "render of the defaults"
"$cli" render "$work/empty.tree" -o "$work/empty.bmp" --size 120x120 2>/dev/null || fail "render of an empty tree"
cmp -s "$work/defaults.bmp" "$work/empty.bmp" && fail "the reference pictures are alike"
default_stats=$("$cli" stats --json 2>/dev/null)

for design in "${designs[@]}"; do
    name=$(basename "$design" .tree)
    # Default image paths, so the design finds its images from the build folder.
    [ "$(sed -n 1p "$design" | tr -d '\r')" = 'img\bark256.jpg' ] || fail "$name: bark path"
    [ "$(sed -n 2p "$design" | tr -d '\r')" = 'img\leaf256.jpg' ] || fail "$name: leaf path"
    "$cli" check "$design" > /dev/null 2> "$work/err.txt" || fail "$name does not check: $(cat "$work/err.txt")"
    [ -s "$work/err.txt" ] && fail "$name: check complained: $(cat "$work/err.txt")"
    # Stored as the program's own writer stores it.
    "$cli" convert "$design" "$work/$name.tree" 2>/dev/null && cmp -s "$design" "$work/$name.tree" ||
        fail "$name is not in canonical form"
    "$cli" render "$design" -o "$work/$name.bmp" --size 120x120 2> "$work/err.txt" || fail "$name does not render"
    [ -s "$work/err.txt" ] && fail "$name: render complained: $(cat "$work/err.txt")"
    cmp -s "$work/$name.bmp" "$work/empty.bmp" && fail "$name draws nothing"
    cmp -s "$work/$name.bmp" "$work/defaults.bmp" && fail "$name looks like the defaults"
    [ "$("$cli" stats "$design" --json 2>/dev/null)" = "$default_stats" ] && fail "$name counts like the defaults"
    cmp -s "$design" "$work/defaults.tree" && fail "$name is the default file"
done

finish presets
