#!/bin/bash
# fernwick-cli and the files it is pointed at: a pipe as a design or an
# image, links, a refused save, and text from a file quoted safely.
# usage: bash pipes.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

"$cli" defaults "$work/d.tree" || fail "defaults exited $?"

# A design the user pipes in is read like a file.
out=$(timeout 60 "$cli" check <(cat "$work/d.tree") 2>"$work/err")
rc=$?
[ $rc -eq 0 ] || fail "check of a piped design exited $rc: $(cat "$work/err")"
echo "$out" | grep -q "valid design: tree age 1000" || fail "check of a piped design: $out"

# Images that are pipes nobody writes to: reported at once, never waited on.
mkfifo "$work/pipe.jpg"
{ printf '%s\r\n%s\r\n' "$work/pipe.jpg" "$work/pipe.jpg"; tail -n +3 "$work/d.tree"; } > "$work/pipes.tree"
out=$(timeout 60 "$cli" check "$work/pipes.tree" 2>"$work/err")
rc=$?
[ $rc -eq 0 ] || fail "check with pipes as images exited $rc"
echo "$out" | grep -q "some images not loaded" || fail "check with pipes as images: $out"
[ "$(grep -c 'Load image failed' "$work/err")" -eq 2 ] || fail "pipes as images: $(cat "$work/err")"
timeout 60 "$cli" render "$work/pipes.tree" -o "$work/pipes.png" --size 64x64 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || fail "render with pipes as images exited $rc: $(cat "$work/err")"
[ -s "$work/pipes.png" ] || fail "render with pipes as images wrote no picture"

# A token full of terminal controls is shown escaped, never sent raw.
sed '3s/^1000/\x1b]0;owned\x07\xff/' "$work/d.tree" > "$work/hostile.tree"
"$cli" check "$work/hostile.tree" 2>"$work/err"
[ $? -eq 1 ] || fail "check of a hostile token did not exit 1"
grep -qF 'found "\x1b]0;owned\x07\xff"' "$work/err" || fail "hostile token: $(cat -v "$work/err")"
LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f\x80-\xff]' "$work/err" && fail "raw control bytes on stderr: $(cat -v "$work/err")"

# A save that the system refuses says why.
"$cli" defaults "$work/no/such/d.tree" 2>"$work/err"
[ $? -eq 1 ] || fail "defaults into a missing folder did not exit 1"
grep -qF "Cannot open file: \"$work/no/such/d.tree\" (No such file or directory)" "$work/err" ||
    fail "refused save: $(cat "$work/err")"

# Saving through a link whose target is not there yet creates the target.
mkdir "$work/designs"
ln -s designs/oak.tree "$work/oak.tree"
"$cli" defaults "$work/oak.tree" || fail "defaults through a dangling link exited $?"
[ -L "$work/oak.tree" ] || fail "the link was replaced by a file"
cmp -s "$work/designs/oak.tree" "$work/d.tree" || fail "the link's target does not hold the design"

finish pipes
