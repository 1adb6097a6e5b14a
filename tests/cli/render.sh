#!/bin/bash
# fernwick-cli render: pictures of the defaults, and the errors it must report.
# usage: bash render.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

# "R G B" of pixel (x, y), y counted from the top, of a 24-bit BMP file.
bmp_pixel() {
    local file=$1 x=$2 y=$3
    local data width height bits row
    data=$(number_at "$file" 10 4)
    width=$(number_at "$file" 18 4)
    height=$(number_at "$file" 22 4)
    bits=$(number_at "$file" 28 2)
    if [ "$bits" != 24 ] && [ "$bits" != 32 ]; then
        echo "unexpected $bits bits per pixel"
        return 1
    fi
    local size=$((bits / 8))
    local stride=$(((width * size + 3) / 4 * 4))
    # Rows are stored bottom up (a positive height).
    row=$((height - 1 - y))
    local bgr
    bgr=$(od -An -tu1 -j $((data + row * stride + x * size)) -N 3 "$file")
    set -- $bgr
    echo "$3 $2 $1"
}

expect_pixel() {
    local file=$1 x=$2 y=$3 want=$4 got
    got=$(bmp_pixel "$file" "$x" "$y")
    [ "$got" = "$want" ] || fail "$file ($x, $y) is '$got', expected '$want'"
}

expect_not_pixel() {
    local file=$1 x=$2 y=$3 unwanted=$4 got
    got=$(bmp_pixel "$file" "$x" "$y")
    [ "$got" != "$unwanted" ] || fail "$file ($x, $y) is '$got', expected something drawn"
}

sky="68 121 137"
white="255 255 255"

# The defaults: 600 x 600 on the sky, the trunk's base at row 500 in column 300.
if "$cli" render -o "$work/tree.bmp"; then
    [ "$(number_at "$work/tree.bmp" 18 4)" = 600 ] || fail "default width is not 600"
    [ "$(number_at "$work/tree.bmp" 22 4)" = 600 ] || fail "default height is not 600"
    expect_pixel "$work/tree.bmp" 0 0 "$sky"
    expect_pixel "$work/tree.bmp" 599 599 "$sky"
    expect_not_pixel "$work/tree.bmp" 300 480 "$sky"
    expect_pixel "$work/tree.bmp" 300 520 "$sky"
else
    fail "render of the defaults failed"
fi

# Every frame of a still tree is the same picture.
"$cli" render -o "$work/again.bmp" || fail "second render failed"
cmp -s "$work/tree.bmp" "$work/again.bmp" || fail "two renders of the defaults differ"

# Size and background; a wide picture keeps the base on the square's row.
if "$cli" render --size 320x200 --background white -o "$work/white.bmp"; then
    [ "$(number_at "$work/white.bmp" 18 4)" = 320 ] || fail "width is not 320"
    [ "$(number_at "$work/white.bmp" 22 4)" = 200 ] || fail "height is not 200"
    expect_pixel "$work/white.bmp" 0 0 "$white"
    expect_not_pixel "$work/white.bmp" 160 160 "$white"
else
    fail "render --size 320x200 --background white failed"
fi

# Orbiting turns the tree a step per frame; growing starts from nothing.
"$cli" render --orbit --frames 1 -o "$work/orbit1.bmp" || fail "orbit render failed"
"$cli" render --orbit --frames 9 -o "$work/orbit9.bmp" || fail "orbit render failed"
cmp -s "$work/orbit1.bmp" "$work/orbit9.bmp" && fail "nine orbit frames look like one"
"$cli" render --grow -o "$work/grow.bmp" || fail "grow render failed"
expect_pixel "$work/grow.bmp" 300 420 "$sky"

# Every view switch is accepted and draws something.
if "$cli" render --wireframe --no-lighting --color-levels --low-quality --no-leaves --wind --frames 3 \
    -o "$work/switches.bmp"; then
    expect_pixel "$work/switches.bmp" 0 0 "$sky"
    cmp -s "$work/tree.bmp" "$work/switches.bmp" && fail "the view switches changed nothing"
else
    fail "render with all view switches failed"
fi

# The reference renderer draws the same tree on request.
if "$cli" render --renderer immediate -o "$work/immediate.bmp"; then
    expect_pixel "$work/immediate.bmp" 0 0 "$sky"
    expect_not_pixel "$work/immediate.bmp" 300 480 "$sky"
else
    fail "render --renderer immediate failed"
fi
"$cli" render --renderer batched -o "$work/batched.bmp" || fail "render --renderer batched failed"
cmp -s "$work/tree.bmp" "$work/batched.bmp" || fail "--renderer batched is not the default"

# The format follows the extension.
"$cli" render -o "$work/tree.png" || fail "png render failed"
[ "$(od -An -c -j 1 -N 3 "$work/tree.png" | tr -d ' ')" = "PNG" ] || fail "tree.png is not a PNG file"

# Errors: bad options (2), a design that cannot be read or a failed write (1),
# and no picture left behind.
expect_exit() {
    local want=$1
    shift
    "$cli" render "$@" >"$work/out.txt" 2>"$work/err.txt"
    local got=$?
    [ "$got" = "$want" ] || fail "render $* exited $got, expected $want"
    [ -s "$work/err.txt" ] || fail "render $* said nothing on standard error"
}
expect_exit 2 --size 0x5 -o "$work/bad.bmp"
expect_exit 2 --size 600 -o "$work/bad.bmp"
expect_exit 2 --size 9000x10 -o "$work/bad.bmp"
expect_exit 2 --frames 0 -o "$work/bad.bmp"
expect_exit 2 --frames 2x -o "$work/bad.bmp"
expect_exit 2 --background blue -o "$work/bad.bmp"
expect_exit 2 --renderer gl -o "$work/bad.bmp"
expect_exit 2 --renderer
expect_exit 2 --bogus -o "$work/bad.bmp"
expect_exit 2 one.tree two.tree -o "$work/bad.bmp"
expect_exit 2 --size 10x10
expect_exit 2 -o
expect_exit 1 "$work/missing.tree" -o "$work/bad.bmp"
expect_exit 1 -o "$work/no/such/folder/bad.bmp" --set treeAge=3 --size 16x16
expect_exit 2 -o "$work/bad.unknown"
[ -e "$work/bad.bmp" ] && fail "a failed render left $work/bad.bmp"

# A design too large to draw whole says so; one that draws whole says nothing.
"$cli" defaults "$work/defaults.tree" || fail "cannot write the defaults"
sed '3s/^[0-9]*/999999999/' "$work/defaults.tree" > "$work/huge.tree"
"$cli" render "$work/huge.tree" -o "$work/huge.bmp" --size 64x64 2> "$work/err.txt" ||
    fail "huge tree: exit $?: $(cat "$work/err.txt")"
grep -q 'only part of the tree is shown' "$work/err.txt" || fail "huge tree: no notice: $(cat "$work/err.txt")"
"$cli" render "$work/defaults.tree" -o "$work/whole.bmp" --size 64x64 2> "$work/err.txt" ||
    fail "defaults: exit $?"
grep -q 'too large' "$work/err.txt" && fail "defaults: a notice: $(cat "$work/err.txt")"

finish render
