#!/bin/bash
# --variation and --seed on render, export, stats and bench: nothing changes
# at 0, a seed gives one variant, other seeds others, counts stay the
# design's, and bad values are usage errors.
# usage: bash variation.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

json_value() {
    echo "$1" | sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p"
}

# No amount is the design's own picture and mesh, whatever the seed.
"$cli" render -o "$work/own.png" --size 200x200 || fail "render of the defaults failed"
"$cli" render -o "$work/zero.png" --size 200x200 --variation 0 --seed 77 || fail "render at 0 failed"
cmp -s "$work/own.png" "$work/zero.png" || fail "render --variation 0 changed the picture"
"$cli" export -o "$work/own.glb" > /dev/null || fail "export of the defaults failed"
"$cli" export -o "$work/zero.glb" --seed 3 --variation 0 > /dev/null || fail "export at 0 failed"
cmp -s "$work/own.glb" "$work/zero.glb" || fail "export --variation 0 changed the mesh"

# The same seed twice is the same tree; another seed another.
"$cli" render -o "$work/a.png" --size 200x200 --variation 0.5 --seed 1 || fail "render of seed 1 failed"
"$cli" render -o "$work/b.png" --size 200x200 --variation 0.5 --seed 1 || fail "render of seed 1 again failed"
"$cli" render -o "$work/c.png" --size 200x200 --variation 0.5 --seed 2 || fail "render of seed 2 failed"
cmp -s "$work/a.png" "$work/b.png" || fail "seed 1 rendered twice differs"
cmp -s "$work/a.png" "$work/c.png" && fail "seeds 1 and 2 rendered the same"
cmp -s "$work/a.png" "$work/own.png" && fail "variation 0.5 rendered the design's own tree"
"$cli" export -o "$work/a.glb" --variation 0.5 --seed 1 > /dev/null || fail "export of seed 1 failed"
"$cli" export -o "$work/b.glb" --variation 0.5 --seed 1 > /dev/null || fail "export of seed 1 again failed"
cmp -s "$work/a.glb" "$work/b.glb" || fail "seed 1 exported twice differs"
cmp -s "$work/a.glb" "$work/own.glb" && fail "variation 0.5 exported the design's own tree"

# Counts within a few percent of the design's up to 0.5.
own=$("$cli" stats --json) || fail "stats of the defaults failed"
for amount in 0.1 0.5; do
    for seed in 1 2 3; do
        json=$("$cli" stats --json --variation $amount --seed $seed) || fail "stats $amount $seed failed"
        for key in branches leaves barkTriangles; do
            a=$(json_value "$own" $key) b=$(json_value "$json" $key)
            [ $((b * 100 > a * 97 && b * 100 < a * 103)) = 1 ] || fail "$key $amount $seed: $b against $a"
        done
    done
done
json=$("$cli" bench --frames 1 --json --variation 0.5 --seed 4) || fail "bench with a variation failed"
[ -n "$(json_value "$json" generate)" ] || fail "bench printed no generate time: $json"

# Bad values are usage errors, for every command that takes them.
for command in "render -o $work/x.png" "export -o $work/x.glb" "stats" "bench --frames 1"; do
    for bad in "--variation 1.5" "--variation -0.1" "--variation abc" "--variation" "--variation nan" \
        "--seed -1" "--seed 4294967296" "--seed 1.5" "--seed"; do
        # shellcheck disable=SC2086
        "$cli" $command $bad > /dev/null 2> "$work/err"
        [ $? = 2 ] || fail "$command $bad: exit not 2"
        grep -q -- "${bad%% *}" "$work/err" || fail "$command $bad: message does not name the option"
    done
done
[ -e "$work/x.png" ] || [ -e "$work/x.glb" ] && fail "a refused command wrote its output"

finish variation
