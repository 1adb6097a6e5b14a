#!/bin/bash
# The images a design names: found beside the design from any folder, and a
# missing one never silent.
# usage: bash images.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
images=$(cd "$2/../../resources/img" && pwd) || { echo "FAIL: no resources/img"; exit 1; }

"$cli" defaults "$work/d.tree" || fail "defaults failed"
# The defaults with other image paths: $1 the bark's, $2 the leaf's.
design_with() { printf '%s\r\n%s\r\n' "$1" "$2"; tail -n +3 "$work/d.tree"; }

# A design kept beside its own images opens from any folder.
mkdir -p "$work/project/pictures" "$work/elsewhere"
cp "$images/bark256.jpg" "$work/project/pictures/b.jpg"
cp "$images/leaf256.jpg" "$work/project/pictures/l.jpg"
design_with 'pictures\b.jpg' 'pictures\l.jpg' > "$work/project/own.tree"
"$cli" render --size 64x64 -o "$work/defaults.bmp" || fail "render of the defaults failed"
(
    cd "$work/elsewhere" || exit 1
    "$cli" check ../project/own.tree > /dev/null 2> "$work/err" || echo "check exited $?"
    "$cli" render ../project/own.tree --size 64x64 -o "$work/own.bmp" 2>> "$work/err" || echo "render exited $?"
) > "$work/out"
[ -s "$work/out" ] && fail "design beside its images: $(cat "$work/out") $(cat "$work/err")"
[ -s "$work/err" ] && fail "design beside its images complained: $(cat "$work/err")"
cmp -s "$work/own.bmp" "$work/defaults.bmp" || fail "the design's own copies draw another tree"

# A missing image: exit 1 naming the file, nothing written, unless allowed.
design_with 'img\bark256.jpg' 'pictures\gone.jpg' > "$work/project/gone.tree"
for command in "render -o $work/gone.png" "export -o $work/gone.glb" "check"; do
    # shellcheck disable=SC2086
    "$cli" $command "$work/project/gone.tree" > "$work/out" 2> "$work/err"
    rc=$?
    [ $rc = 1 ] || fail "$command with a missing image exited $rc"
    grep -q 'Load image failed' "$work/err" && grep -q '"pictures/gone.jpg" cannot be opened' "$work/err" ||
        fail "$command: $(cat "$work/err")"
    grep -q -- '--allow-missing-images' "$work/err" || fail "$command gives no way on: $(cat "$work/err")"
    [ "$command" = check ] && [ -s "$work/out" ] && fail "check printed: $(cat "$work/out")"
    # shellcheck disable=SC2086
    "$cli" $command "$work/project/gone.tree" --allow-missing-images > "$work/out" 2> "$work/err" ||
        fail "$command --allow-missing-images exited $?"
    grep -q 'pictures/gone.jpg' "$work/err" || fail "$command --allow-missing-images said nothing"
done
[ -f "$work/gone.png" ] && [ -f "$work/gone.glb" ] || fail "--allow-missing-images wrote no output"
grep -q 'some images not loaded' "$work/out" || fail "check --allow-missing-images: $(cat "$work/out")"
# stats draws no images and goes on.
"$cli" stats "$work/project/gone.tree" > /dev/null 2>&1 || fail "stats with a missing image exited $?"

finish images
