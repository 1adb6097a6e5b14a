#!/bin/bash
# fernwick-cli against what a careless or hostile user hands it: folders,
# devices and endless files named like meshes, meshes on standard input, a
# full standard output, signals mid-write, names at the length limit,
# outputs that would clobber the wrong file, and the messages for mistakes.
# usage: bash hostile.sh PATH_TO_fernwick-cli
. "$(dirname "$0")/lib/common.sh" "$1"
cd "$work" || exit 1

"$cli" defaults d.tree || fail "defaults exited $?"
"$cli" export --set treeAge=3 -o small.glb >/dev/null || fail "export of a small tree exited $?"
"$cli" export --set treeAge=3 -o small.gltf --embed >/dev/null || fail "export of a small .gltf exited $?"
"$cli" export --set treeAge=3 -o small.obj >/dev/null || fail "export of a small .obj exited $?"

# convert and defaults write .tree text: no other name is overwritten.
cp small.glb keep.glb
for args in "convert d.tree keep.glb" "defaults keep.glb" "convert d.tree out.png"; do
    refused 2 'must end in .tree' $args
done
cmp -s small.glb keep.glb || fail "a mesh was overwritten with design text"
[ ! -e out.png ] || fail "convert wrote out.png"
"$cli" convert d.tree - | cmp -s - d.tree || fail "convert to - differs from the design"

# An output that looks like an option is refused unless written ./-name.
for args in "defaults -- --help" "defaults -- -x.tree" "export -o -x.glb" "render -o -p.png"; do
    refused 2 "may not begin with '-'" $args
done
[ -z "$(ls -A | grep '^-')" ] || fail "a file named like an option was written: $(ls -A | grep '^-')"
"$cli" defaults ./-x.tree && [ -f ./-x.tree ] || fail "defaults ./-x.tree did not write it"

# A folder, a device or an endless file named like a mesh: a clear refusal, exit 1.
mkdir d.glb d.gltf d.obj
ln -s /dev/zero z.glb
ln -s /dev/zero z.obj
truncate -s 1G sparse.obj
truncate -s 1G sparse.gltf
for input in d.glb d.gltf d.obj z.glb z.obj sparse.obj sparse.gltf; do
    for command in check stats "export -o x.glb" "forest --count 1 -o f.glb" "convert - c.tree"; do
        set -- $command
        # Memory held to what a design can be: the old reader took the whole file.
        if [ "$1" = convert ]; then
            (ulimit -v 1500000; "$cli" convert "$input" c.tree) > out 2> err
        else
            (ulimit -v 1500000; "$cli" "$@" "$input") > out 2> err
        fi
        rc=$?
        [ $rc -eq 1 ] || fail "$command $input exited $rc, not 1: $(head -c 300 err)"
        grep -q "Cannot read a design from \"$input\": " err || fail "$command $input: $(head -c 300 err)"
    done
done
for pair in "d.glb:it is a folder" "z.glb:it is not a regular file" "sparse.obj:no design"; do
    (ulimit -v 1500000; "$cli" check "${pair%%:*}") 2> err
    grep -q "${pair#*:}" err || fail "check ${pair%%:*}: $(cat err)"
done
[ ! -e x.glb ] && [ ! -e f.glb ] && [ ! -e c.tree ] || fail "a refused input still wrote a file"
# A pipe the user names is read, as far as the design reaches.
mkfifo p.glb p.obj
cat small.glb > p.glb &
"$cli" check p.glb > out 2> err || fail "check of a GLB through a pipe exited $?: $(cat err)"
(cat small.obj; cat /dev/zero) > p.obj 2> /dev/null &
(ulimit -v 1500000; "$cli" check p.obj) > out 2> err || fail "check of an endless OBJ pipe exited $?: $(cat err)"
wait

# A mesh on standard input is read as a mesh, not as design text.
for mesh in small.glb small.gltf; do
    "$cli" check - < "$mesh" > out 2> err || fail "check - < $mesh exited $?: $(cat err)"
    grep -q 'valid design: tree age 3' out || fail "check - < $mesh: $(cat out err)"
done
"$cli" check - < d.tree > out || fail "check - of design text exited $?"
printf 'glTF\2\0\0\0\0\0\0\0\377\377\377\177JSON' | "$cli" check - > out 2> err
[ $? -eq 1 ] && grep -q 'JSON chunk is larger' err || fail "a GLB claiming a huge JSON chunk: $(cat err)"

# A full standard output is a failure with its reason, never a success.
for command in "stats" "stats --json" "check d.tree" "bench --json --frames 1" "forest --list --count 2" \
               "export --set treeAge=3 -o e.glb" "forest --count 2 -o f2.glb" "defaults -" "--help"; do
    $cli $command > /dev/full 2> err
    rc=$?
    [ $rc -eq 1 ] || fail "$command > /dev/full exited $rc, not 1"
    grep -q 'No space left on device' err || fail "$command > /dev/full: $(cat err)"
done

# SIGINT and SIGTERM mid-write leave no hidden temporary, and end as the shell expects.
set -m  # background jobs keep SIGINT, as an interactive one does
for pair in INT:130 TERM:143; do
    mkdir "sig$pair"
    "$cli" forest --count 400 --jobs 1 --quiet -o "sig$pair/f.glb" > /dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        [ -n "$(ls -A "sig$pair")" ] && break
        sleep 0.05
    done
    [ -n "$(ls -A "sig$pair")" ] || fail "no temporary appeared for the forest"
    kill -"${pair%%:*}" $pid
    wait $pid
    rc=$?
    [ $rc -eq "${pair#*:}" ] || fail "SIG${pair%%:*} ended the forest with $rc, not ${pair#*:}"
    [ -z "$(ls -A "sig$pair")" ] || fail "SIG${pair%%:*} left $(ls -A "sig$pair")"
done
set +m

# Every legal name can be written, even when a temporary's would be longer.
long=$(printf 'n%.0s' $(seq 250))
"$cli" defaults "$long.tree" 2> err && [ -f "$long.tree" ] || fail "a 255-byte .tree name: $(cat err)"
"$cli" export --set treeAge=3 -o "$long.glb" > /dev/null 2> err && [ -f "$long.glb" ] ||
    fail "a 254-byte .glb name: $(cat err)"
[ -z "$(ls -A | grep '^\.')" ] || fail "temporaries left: $(ls -A | grep '^\.')"

# An export or forest of no triangles is refused; a render of one is still a picture.
for command in "export --set treeAge=-5 -o empty.glb" "export --height 1e-320 -o empty.obj" \
               "forest --set treeAge=-5 --count 2 -o empty.gltf"; do
    refused 1 'no triangles' $command
done
[ -z "$(ls empty.* 2>/dev/null)" ] || fail "an empty mesh was written: $(ls empty.*)"
awk 'BEGIN { FS = OFS = "\t" } NR == 3 { $10 = 99 } { print }' d.tree > type99.tree
"$cli" check type99.tree > out 2> err || fail "check of leaf type 99 exited $?"
grep -q 'leaf type 99, which draws no leaves' out || fail "check of leaf type 99: $(cat out)"

# Binary goes to a terminal only when forced.
for command in "export --set treeAge=3 -o -" "render --size 8x8 -o -"; do
    script -qec "$cli $command" /dev/null > out 2>&1
    rc=$?
    [ $rc -eq 1 ] || fail "$command on a terminal exited $rc, not 1"
    grep -q 'will not write binary data to a terminal' out || fail "$command on a terminal: $(head -c 300 out)"
done
script -qec "$cli export --set treeAge=3 --force -o -" /dev/null > out 2>&1 || fail "export --force to a terminal exited $?"
grep -qa 'glTF' out || fail "export --force wrote no GLB to the terminal"
for command in export render; do
    "$cli" $command --help | grep -q -- '--force' || fail "$command --help does not offer --force"
done

# Messages say what went wrong, in the words of the command that failed.
esc=$(printf '\033')
while IFS='|' read -r args expected; do
    $cli $args > out 2> err
    rc=$?
    [ $rc -ne 0 ] || fail "$args succeeded"
    grep -qF -- "$expected" err || fail "$args: expected '$expected', got: $(cat err)"
    ! grep -q "$esc" err || fail "$args printed a raw escape character"
done <<MESSAGES
bogus|unknown command "bogus"; the commands are: bench, check, convert
check missing.tree|fernwick-cli check: cannot open "missing.tree": No such file or directory
check d.glb|fernwick-cli check: error: Cannot read a design from "d.glb": it is a folder
export -o a.glb -o b.glb|--output was given more than once
forest -o -|a forest cannot go to standard output
export --set treeAge=${esc}[31m -o a.glb|treeAge needs a whole number, not "\x1b[31m"
MESSAGES
sed '1s/.*/no-such-bark.png\r/' d.tree > nobark.tree
"$cli" check nobark.tree > out 2> err
grep -q 'Load image failed: 80004005 (a general failure) - ' err || fail "image error: $(cat err)"

finish hostile
