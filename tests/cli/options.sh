#!/bin/bash
# fernwick-cli's command line: help and version, the option forms, usage
# errors, and "-" for standard input and output.
# usage: bash options.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

# Help for the tool and for each command: exit 0, on standard output only.
"$cli" --version > "$work/out" 2> "$work/err" || fail "--version exited $?"
grep -Eq '^fernwick-cli [0-9]+\.[0-9]+' "$work/out" || fail "--version printed: $(cat "$work/out")"
"$cli" --help > "$work/out" 2> "$work/err" || fail "--help exited $?"
commands=$(sed -n '/^Subcommands:/,$p' "$work/out" | awk 'NR > 1 && NF { print $1 }')
[ "$(echo "$commands" | wc -w)" -ge 7 ] || fail "--help lists only: $commands"
for command in $commands; do
    "$cli" "$command" --help > "$work/out" 2> "$work/err" || fail "$command --help exited $?"
    [ -s "$work/out" ] || fail "$command --help printed nothing"
    [ -s "$work/err" ] && fail "$command --help wrote on standard error: $(cat "$work/err")"
done
grep -q -- '--frames' <("$cli" render --help) || fail "render --help does not list --frames"

# --opt=value is the same as --opt value.
"$cli" render --size=40x30 --background=white -o "$work/eq.bmp" || fail "render --size=40x30 failed"
"$cli" render --size 40x30 --background white -o "$work/sp.bmp" || fail "render --size 40x30 failed"
cmp -s "$work/eq.bmp" "$work/sp.bmp" || fail "--size=40x30 and --size 40x30 differ"

# Usage errors: exit 2, a message on standard error, nothing on standard
# output and nothing written.
while IFS= read -r line; do
    # shellcheck disable=SC2086
    eval "set -- $line"
    "$cli" "$@" > "$work/out" 2> "$work/err"
    rc=$?
    [ $rc = 2 ] || fail "'$line' exited $rc, not 2"
    [ -s "$work/err" ] || fail "'$line' said nothing on standard error"
    [ -s "$work/out" ] && fail "'$line' printed on standard output: $(cat "$work/out")"
done <<CASES

bogus
render -o $work/a.png -o $work/b.png
render --frames 2 --frames 3 -o $work/a.png
render --frames=010x -o $work/a.png
render --frames 0x10 -o $work/a.png
render -o $work/a.tiff
render --format tiff -o -
render --set treeAge -o $work/a.png
render --set bogus=1 -o $work/a.png
render --set treeAge=1.5 -o $work/a.png
render --set treeAge=5 --set leafSize=1 --set treeAge=6 -o $work/a.png
stats --set showLeaves=2
export --set leafSize=abc -o $work/a.glb
bench --set trunkHeight=inf
render --frames 3 -o $work/a%s.png
render --frames 3 -o $work/a%d%d.png
render --frames 3 -o $work/100%.png
render --frames 3 -o $work/a%ld.png
export -o $work/a.glb -o $work/b.glb
export -o $work/a.stl
stats --json extra.tree other.tree
check ''
convert a.tree
bench --size 0x1
CASES
for f in a.png b.png a.glb b.glb a.tiff a.stl; do
    [ -e "$work/$f" ] && fail "$f written despite a usage error"
done

# "-": the picture and the mesh on standard output, the design from standard input.
"$cli" render --size 32x32 -o - > "$work/stdout.png" || fail "render -o - failed"
[ "$(od -An -tx1 -N 8 "$work/stdout.png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "render -o - is not a PNG"
"$cli" render --size 32x32 --format bmp -o - | head -c 2 | grep -q BM || fail "render --format bmp -o - is not a BMP"
"$cli" export -o - > "$work/stdout.glb" 2> "$work/err" || fail "export -o - failed"
[ "$(head -c 4 "$work/stdout.glb")" = glTF ] || fail "export -o - is not a GLB"
[ "$(number_at "$work/stdout.glb" 8 4)" = "$(stat -c %s "$work/stdout.glb")" ] || fail "export -o - length field"
grep -q '^standard output: bark' "$work/err" || fail "export -o - summary: $(cat "$work/err")"
for command in "render --size 8x8 -o -" "export -o -" "defaults -"; do
    # shellcheck disable=SC2086
    "$cli" $command > /dev/full 2> "$work/err"
    rc=$?
    [ $rc = 1 ] || fail "$command into a full standard output exited $rc"
    grep -q 'standard output' "$work/err" || fail "$command into a full standard output: $(cat "$work/err")"
done
"$cli" defaults - | cmp -s - <("$cli" defaults /dev/stdout) || fail "defaults - differs from the file"
"$cli" defaults "$work/d.tree" || fail "defaults failed"
"$cli" stats --json < "$work/d.tree" > "$work/defaults.json" || fail "stats of the defaults failed"
"$cli" stats --json - < "$work/d.tree" > "$work/stdin.json" || fail "stats of standard input failed"
cmp -s "$work/defaults.json" "$work/stdin.json" || fail "the design from standard input counts differently"
"$cli" check - < "$work/d.tree" | grep -q '^standard input: valid design' || fail "check - did not read standard input"
echo "not a design" | "$cli" check - 2> "$work/err"
[ $? = 1 ] || fail "check of a bad standard input did not exit 1"
grep -q 'standard input' "$work/err" || fail "bad standard input: $(cat "$work/err")"

# --set overrides the design's properties, on the defaults or a file; a
# property set twice is refused like an option given twice.
json_value() { echo "$1" | sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p"; }
"$cli" stats --set leafSize=1 --set=leafSize=2 > /dev/null 2> "$work/err" && fail "--set leafSize twice was taken"
grep -q '"leafSize" is set twice' "$work/err" || fail "--set leafSize twice: $(cat "$work/err")"
json=$("$cli" stats --json --set treeAge=3 --set leafDensity=0) || fail "stats --set failed"
[ "$(json_value "$json" branches)" = 3 ] || fail "stats --set treeAge=3: $json"
[ "$(json_value "$json" leaves)" = 0 ] || fail "stats --set leafDensity=0: $json"
json=$("$cli" stats --json "$work/d.tree" --set=treeAge=3) || fail "stats of a file with --set failed"
[ "$(json_value "$json" branches)" = 3 ] || fail "stats FILE --set treeAge=3: $json"
"$cli" render --size 64x64 -o "$work/plain.bmp" || fail "plain render failed"
"$cli" render --size 64x64 --set leafType=4 --set leafSize=0.6 -o "$work/set.bmp" || fail "render --set failed"
cmp -s "$work/plain.bmp" "$work/set.bmp" && fail "render --set changed nothing"
"$cli" bench --frames 1 --size 16x16 --json --quiet --set treeAge=10 > /dev/null || fail "bench --set failed"

# A pattern writes every frame, numbered from 0; its last is the frame a
# plain name gets.
"$cli" render --orbit --size 48x48 --frames 3 -o "$work/turn%02d.bmp" || fail "render of a sequence failed"
"$cli" render --orbit --size 48x48 --frames 3 -o "$work/last.bmp" || fail "render of the last frame failed"
for n in 00 01 02; do [ -f "$work/turn$n.bmp" ] || fail "no frame turn$n.bmp"; done
[ -e "$work/turn03.bmp" ] && fail "a fourth frame was written"
cmp -s "$work/turn02.bmp" "$work/last.bmp" || fail "the sequence's last frame is not the plain render"
cmp -s "$work/turn00.bmp" "$work/turn02.bmp" && fail "the orbit's frames are alike"
"$cli" render --size 16x16 --frames 2 -o "$work/100%%-%d.bmp" || fail "a pattern with %% failed"
[ -f "$work/100%-1.bmp" ] || fail "%% did not become %"

# Progress is for a terminal only: a long run into a file says nothing.
"$cli" render --frames 15 --size 32x32 --wind -o "$work/wind.bmp" 2> "$work/err" || fail "windy render failed"
[ -s "$work/err" ] && fail "render wrote progress to a file: $(cat "$work/err")"

# The window program answers --help and --version without a display.
gui=$(dirname "$cli")/fernwick
if [ -x "$gui" ]; then
    "$gui" --version > "$work/out" 2> "$work/err" || fail "fernwick --version exited $?: $(cat "$work/err")"
    grep -Eq '^fernwick [0-9]+\.[0-9]+' "$work/out" || fail "fernwick --version printed: $(cat "$work/out")"
    "$gui" --help > "$work/out" 2> "$work/err" || fail "fernwick --help exited $?: $(cat "$work/err")"
    grep -q '^usage: fernwick' "$work/out" || fail "fernwick --help printed: $(cat "$work/out")"
fi

finish options
