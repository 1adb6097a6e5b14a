#!/bin/bash
# Every fernwick-cli example in the READMEs and docs/ runs and succeeds, as a
# user would type it: the lines of the ```sh blocks that start with
# build/fernwick-cli, from a copy of the project folder (after the blocks'
# mkdir lines), and each inline `fernwick-cli COMMAND ARG...` without
# placeholders (capitals such as FILE, "...", "<(") as an installed program
# would run, found on PATH from an empty folder. make, cmake and apt-get
# lines need the whole project and a machine of their own; make test itself
# runs this.
# usage: bash readme.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

mkdir -p "$work/project/build" "$work/installed/bin" "$work/elsewhere"
ln -s "$source_dir/presets" "$work/project/presets"
ln -s "$cli" "$work/project/build/fernwick-cli"
ln -s "$cli" "$work/installed/bin/fernwick-cli"

documents=("$source_dir/README.md")
while IFS= read -r doc; do documents+=("$doc"); done < <(find "$source_dir/docs" "$source_dir/web" -name '*.md' | sort)

# The fenced lines, continuation lines joined, comments dropped.
fenced=$(awk '/^```/ { inside = !inside; next }
              inside { line = line $0; if (sub(/\\$/, "", line)) next; print line; line = "" }' "${documents[@]}" |
         sed 's/[[:space:]]*#.*$//')
folders=$(grep '^mkdir ' <<< "$fenced")
fenced=$(grep '^build/fernwick-cli ' <<< "$fenced")
# The inline spans, one per line.
inline=$(grep -oh '`fernwick-cli [^`]*`' "${documents[@]}" | tr -d '`' |
         grep -Ev '[A-Z]{2,}|\.\.\.|<\(' | awk 'NF >= 3')

[ -n "$fenced" ] || fail "no fenced fernwick-cli example found"
[ -n "$inline" ] || fail "no inline fernwick-cli example found"
# All at once, each with its own record: the large benches and the forest
# take seconds each.
run() {
    local n=$1 where=$2 line=$3
    (cd "$where" && eval "$line") > "$work/out.$n" 2> "$work/err.$n"
    echo $? > "$work/rc.$n"
}
(cd "$work/project" && eval "$folders") || fail "the examples' mkdir lines failed"
n=0
commands=()
while IFS= read -r line; do commands+=("$line"); run $n "$work/project" "$line" & n=$((n + 1)); done <<< "$fenced"
while IFS= read -r line; do
    commands+=("$line")
    PATH="$work/installed/bin:$PATH" run $n "$work/elsewhere" "$line" &
    n=$((n + 1))
done <<< "$inline"
wait
for ((i = 0; i < n; ++i)); do
    [ "$(cat "$work/rc.$i")" = 0 ] || fail "'${commands[$i]}' exited $(cat "$work/rc.$i"): $(head -c 300 "$work/err.$i")"
done

# What the examples promise of their files.
[ -s "$work/project/out/woods.gltf" ] && [ -s "$work/project/out/woods.bin" ] || fail "the forest example wrote no woods.gltf/.bin"
node -e 'const t = JSON.parse(require("fs").readFileSync(0));
         if (t.length !== 50 || t.some(x => x.mesh < 0)) throw "list of " + t.length;' \
    < "$work/project/out/trees.json" || fail "trees.json is not the list of 50 trees"

finish readme
