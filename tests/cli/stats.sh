#!/bin/bash
# fernwick-cli stats: the counts of one still frame, as text and as JSON, and
# the errors it must report.
# usage: bash stats.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

# A design with the default curves and the given age and leaf density.
write_design() {
    local file=$1 age=$2 density=$3
    {
        printf 'img\\bark256.jpg\r\nimg\\leaf256.jpg\r\n'
        printf '%s\t5\t0.01\t85\t0.3\t1\t0.1\t%s\t1.5\t0\t' "$age" "$density"
        printf '2\t\r\n0\t0.5\r\n1\t0.8\r\n\r\n2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n'
        printf '2\t\r\n0\t0.25\r\n1\t0.25\r\n\r\n2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n'
        printf '3\t\r\n0\t0.1\r\n0.5\t0.045\r\n1\t0.1\r\n\r\n2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n'
        for _ in 1 2; do printf '2\t\r\n0\t0.1\r\n1\t0.1\r\n\r\n2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n'; done
        printf '2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n2\t\r\n0\t0.5\r\n1\t0.5\r\n\r\n'
    } > "$file"
}

# The value of key $2 in the one-line JSON object $1.
json_value() {
    echo "$1" | sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p"
}

# The defaults: every branch of 1000 strands is drawn, so a binary tree with
# 1000 final branches of 5 leaves each.
text=$("$cli" stats 2>/dev/null) || fail "stats of the defaults failed"
echo "$text" | grep -qx 'final branches: 1000' || fail "default final branches: $text"
echo "$text" | grep -qx 'branches: 1999' || fail "default branches: $text"
echo "$text" | grep -qx 'leaves: 5000' || fail "default leaves: $text"
json=$("$cli" stats --json 2>/dev/null) || fail "stats --json of the defaults failed"
for key in branches finalBranches leaves maxGravelius maxWeibull; do
    [ -n "$(json_value "$json" "$key")" ] || fail "key $key missing from $json"
done
[ "$(json_value "$json" leaves)" = 5000 ] || fail "json leaves: $json"
gravelius=$(echo "$text" | sed -n 's/^deepest Gravelius order: //p')
weibull=$(echo "$text" | sed -n 's/^deepest Weibull order: //p')
[ "$(json_value "$json" maxGravelius)" = "$gravelius" ] || fail "text and JSON disagree on Gravelius: $json"
[ "$(json_value "$json" maxWeibull)" = "$weibull" ] || fail "text and JSON disagree on Weibull: $json"
[ "$weibull" -gt "$gravelius" ] || fail "Weibull order $weibull not past Gravelius order $gravelius"

# Designs from files. Age 1: one final segment at orders 0, 0. Age 3 is 2
# root strands (the square of its root falls short), forking into two final
# branches; density 0 leaves them bare.
write_design "$work/one.tree" 1 5
json=$("$cli" stats "$work/one.tree" --json 2>/dev/null) || fail "stats of one.tree failed"
[ "$(json_value "$json" branches)" = 1 ] || fail "one.tree branches: $json"
[ "$(json_value "$json" leaves)" = 5 ] || fail "one.tree leaves: $json"
[ "$(json_value "$json" maxWeibull)" = 0 ] || fail "one.tree Weibull: $json"

write_design "$work/three.tree" 3 0
json=$("$cli" stats --json "$work/three.tree" 2>/dev/null) || fail "stats of three.tree failed"
[ "$(json_value "$json" branches)" = 3 ] || fail "three.tree branches: $json"
[ "$(json_value "$json" finalBranches)" = 2 ] || fail "three.tree final branches: $json"
[ "$(json_value "$json" leaves)" = 0 ] || fail "three.tree leaves: $json"
[ "$(json_value "$json" maxGravelius)" = 1 ] || fail "three.tree Gravelius: $json"

# A hostile age finishes, marked as cut short.
write_design "$work/huge.tree" 2147483647 5
json=$(timeout 60 "$cli" stats --json "$work/huge.tree" 2>/dev/null) || fail "stats of huge.tree failed"
[ "$(json_value "$json" truncated)" = true ] || fail "huge.tree not truncated: $json"
[ "$(json_value "$json" leaves)" -gt 0 ] || fail "huge.tree drew no leaves: $json"

# The lean counts are what export writes, even where a flat trunk leaves
# only a disk of its cylinder.
flat="--set trunkHeight=0 --set treeAge=1"
# shellcheck disable=SC2086
json=$("$cli" stats --json $flat 2>/dev/null) || fail "stats of a flat trunk failed"
# shellcheck disable=SC2086
"$cli" export $flat -o "$work/flat.obj" > /dev/null 2>&1 || fail "export of a flat trunk failed"
bark_v=$(awk '/^g /{g=$2} /^v /&&g=="bark"{n++} END{print n+0}' "$work/flat.obj")
bark_f=$(awk '/^g /{g=$2} /^f /&&g=="bark"{n++} END{print n+0}' "$work/flat.obj")
[ "$(json_value "$json" leanBarkVertices)" = "$bark_v" ] || fail "flat trunk: $bark_v bark vertices written, $json"
[ "$(json_value "$json" leanBarkTriangles)" = "$bark_f" ] || fail "flat trunk: $bark_f bark faces written, $json"
[ "$bark_f" -gt 0 ] || fail "flat trunk: no bark written"

# Errors: a missing or malformed design is 1, a bad command line 2.
"$cli" stats "$work/missing.tree" > "$work/out" 2> "$work/err"
[ $? = 1 ] || fail "missing design: exit not 1"
grep -q 'missing.tree' "$work/err" || fail "missing design: no message naming it"
[ -s "$work/out" ] && fail "missing design: printed counts"
head -c 60 "$work/one.tree" > "$work/cut.tree"
"$cli" stats "$work/cut.tree" > /dev/null 2>&1
[ $? = 1 ] || fail "malformed design: exit not 1"
for bad in "--bogus" "a.tree b.tree" "-j"; do
    # shellcheck disable=SC2086
    "$cli" stats $bad > /dev/null 2> "$work/err"
    [ $? = 2 ] || fail "'$bad': exit not 2"
    grep -q 'usage' "$work/err" || fail "'$bad': no usage"
done

finish stats
