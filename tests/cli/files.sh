#!/bin/bash
# fernwick-cli defaults, check and convert: the design file as the program
# writes and reads it, and the errors and exit codes of the three commands.
# usage: bash files.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

# defaults writes the 51-line file, every line ended by CR LF.
"$cli" defaults "$work/d.tree" || fail "defaults exited $?"
[ "$(wc -l < "$work/d.tree")" -eq 51 ] || fail "defaults file has $(wc -l < "$work/d.tree") lines"
[ "$(tr -cd '\r' < "$work/d.tree" | wc -c)" -eq 51 ] || fail "defaults file lines do not all end in CR LF"
head -c 36 "$work/d.tree" | cmp -s - <(printf 'img\\bark256.jpg\r\nimg\\leaf256.jpg\r\n10') ||
    fail "defaults file does not start with the two image paths"

# Written to standard output, the same bytes pass down the pipe.
"$cli" defaults /dev/stdout | cmp -s - "$work/d.tree" || fail "defaults to /dev/stdout differs from the file"
[ -L /dev/stdout ] || fail "/dev/stdout was replaced by a file"

# check accepts it, from the build folder and from anywhere else: the
# default images are found beside the program too.
for dir in "$PWD" "$work"; do
    out=$(cd "$dir" && "$cli" check "$work/d.tree" 2>"$work/err")
    rc=$?
    [ $rc -eq 0 ] || fail "check of the defaults from $dir exited $rc"
    [ "$(echo "$out" | wc -l)" -eq 1 ] || fail "check printed more than one line: $out"
    echo "$out" | grep -q "valid design: tree age 1000" || fail "check summary: $out"
    [ ! -s "$work/err" ] || fail "check from $dir complained: $(cat "$work/err")"
done

# convert of an LF file with spaces gives back the canonical file.
tr -d '\r' < "$work/d.tree" | tr '\t' ' ' > "$work/lf.tree"
"$cli" convert "$work/lf.tree" "$work/canon.tree" || fail "convert exited $?"
cmp -s "$work/d.tree" "$work/canon.tree" || fail "convert did not give the canonical file"

# A malformed design: exit 1, the reason on stderr, and convert writes nothing.
sed '3s/^1000/many/' "$work/d.tree" > "$work/bad.tree"
"$cli" check "$work/bad.tree" > "$work/out" 2> "$work/err"
rc=$?
[ $rc -eq 1 ] || fail "check of a malformed design exited $rc"
grep -q 'line 3: expected the tree age' "$work/err" || fail "check error: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "check of a malformed design printed: $(cat "$work/out")"
"$cli" convert "$work/bad.tree" "$work/never.tree" 2>/dev/null
[ $? -eq 1 ] || fail "convert of a malformed design did not exit 1"
[ ! -e "$work/never.tree" ] || fail "convert of a malformed design wrote a file"

# A missing design: the command, the file and the system's reason.
"$cli" check "$work/missing.tree" 2> "$work/err"
[ $? -eq 1 ] || fail "check of a missing file did not exit 1"
grep -qF "fernwick-cli check: cannot open \"$work/missing.tree\": No such file or directory" "$work/err" ||
    fail "missing file error: $(cat "$work/err")"

# Writing into a folder that does not exist fails cleanly.
"$cli" defaults "$work/no/such/d.tree" 2> "$work/err"
[ $? -eq 1 ] || fail "defaults into a missing folder did not exit 1"
grep -qF "Cannot open file" "$work/err" || fail "defaults error: $(cat "$work/err")"

# Usage errors exit 2.
for args in "defaults" "defaults a b" "check" "check a b" "convert a" "convert a b c"; do
    # shellcheck disable=SC2086
    "$cli" $args > /dev/null 2>&1
    rc=$?
    [ $rc -eq 2 ] || fail "'$args' exited $rc, not 2"
done

finish files
