#!/bin/bash
# fernwick-cli bench: one tiny run of each renderer, its JSON shape, and its
# usage errors.
# usage: bash bench.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

json=$("$cli" bench --frames 1 --size 64x64 --json) || fail "bench --json exited $?"
for mode in immediate batched floor gluFloor generate; do
    for key in ms vertices triangles; do
        # "mode": { ... "key": number ... }
        echo "$json" | tr -d '\n ' | grep -Eq "\"$mode\":\{[^}]*\"$key\":[0-9.eE+-]+" ||
            fail "no $mode.$key in: $json"
    done
done
# GLU's floor draws GLU's triangles (four to a leaf); the immediate renderer
# the same but two to a leaf; the batched renderer and its floor the lean
# mesh, which has fewer.
tri() { echo "$json" | tr -d '\n ' | sed -E "s/.*\"$1\":\{[^}]*\"triangles\":([0-9]+).*/\1/"; }
leaves=$("$cli" stats | sed -n 's/^leaves: //p')
[ -n "$leaves" ] && [ "$leaves" -gt 0 ] || fail "no leaves in stats"
[ "$(tri immediate)" = "$(( $(tri gluFloor) - 2 * leaves ))" ] ||
    fail "triangle counts differ: $(tri immediate) vs $(tri gluFloor) less two a leaf ($leaves leaves)"
[ "$(tri batched)" = "$(tri floor)" ] || fail "triangle counts differ: $(tri batched) vs $(tri floor)"
[ "$(tri batched)" -gt 0 ] 2>/dev/null || fail "no triangles drawn"
[ "$(tri batched)" -lt "$(tri immediate)" ] || fail "the lean mesh is not leaner: $(tri batched)"
echo "$json" | tr -d '\n ' | grep -Eq '"pictureDiff":\{"over8":[0-9]+,"over32":[0-9]+,"pixels":4096\}' ||
    fail "no pictureDiff of 64 x 64 pixels in: $json"

# The drag's mesh follows the size on screen: far fewer triangles at 64 x 64.
lean=$(tri batched)
json=$("$cli" bench --frames 1 --size 64x64 --json --drag) || fail "bench --drag exited $?"
[ "$(tri batched)" -lt "$((lean / 2))" ] || fail "the drag's mesh is not leaner: $(tri batched) of $lean"

# Ordinary trees keep the modes in turns; past the memory budget they run one
# after another, with the same figures and pictures, and say so.
echo "$json" | grep -q interleaved && fail "an ordinary tree is not interleaved: $json"
# Tall enough that one by one the pictures are compared in several strips.
json=$("$cli" bench --frames 2 --size 64x600 --json --wind) || fail "bench --wind exited $?"
inTurns=$json
json=$("$cli" bench --frames 2 --size 64x600 --json --wind --memory-budget 1) || fail "bench --memory-budget exited $?"
echo "$json" | grep -q '"interleaved": false' || fail "no \"interleaved\": false past the budget: $json"
for mode in immediate batched floor gluFloor; do
    first=$(json=$inTurns tri $mode)
    [ "$(tri $mode)" = "$first" ] || fail "$mode draws $(tri $mode) triangles one by one, $first in turns"
done
diffOf() { echo "$1" | tr -d '\n ' | sed -E 's/.*"pictureDiff":(\{[^}]*\}).*/\1/'; }
[ "$(diffOf "$json")" = "$(diffOf "$inTurns")" ] ||
    fail "pictures differ one by one: $(diffOf "$json") vs $(diffOf "$inTurns")"
"$cli" bench --frames 1 --size 32x32 --memory-budget 1 | grep -q "one after another" ||
    fail "the table does not say the modes ran one after another"

"$cli" bench --frames x >/dev/null 2>&1
[ $? -eq 2 ] || fail "--frames x should be a usage error (exit 2)"
"$cli" bench --age 5 --set treeAge=7 --frames 1 --size 32x32 >/dev/null 2>&1
[ $? -eq 2 ] || fail "--age with --set treeAge should be a usage error (exit 2)"
"$cli" bench /nonexistent.tree --frames 1 --size 32x32 >/dev/null 2>&1
[ $? -eq 1 ] || fail "a missing design should exit 1"

finish bench
