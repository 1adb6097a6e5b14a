#!/bin/bash
# fernwick-cli's writers where files are easiest to lose: links to
# themselves, read-only targets (root too), the modes of replaced files,
# frame sequences on a full disk and under signals, signals and limits that
# would end the program mid-write, closed pipes, and names and formats.
# usage: bash writers.sh PATH_TO_fernwick-cli
. "$(dirname "$0")/lib/common.sh" "$1"
cd "$work" || exit 1

# The hidden temporaries left in folder $1 (none when all is well).
leftovers() { ls -A "$1" | grep '^\.' ; }

"$cli" defaults d.tree || fail "defaults exited $?"
small="--set treeAge=3"

# Every writer, as "command|output": each is run with the output named.
writers="export $small -o|x.glb
export $small -o|x.gltf
export $small -o|x.obj
forest $small --count 2 -o|x.glb
render --size 8x8 -o|x.png
impostor $small -o|x.png
render --size 8x8 --frames 2 -o|x%d.png
defaults|x.tree
convert $work/d.tree|x.tree"

# A link to itself is refused, and stays the link it was.
while IFS='|' read -r command output; do
    mkdir loop && cd loop || exit 1
    name=${output/\%d/0}
    ln -s "$name" "$name"
    $cli $command "$output" > ../out 2> ../err
    rc=$?
    [ $rc -eq 1 ] || fail "$command $output through a link to itself exited $rc, not 1"
    grep -q 'Too many levels of symbolic links' ../err || fail "$command $output through a loop: $(cat ../err)"
    [ "$(readlink "$name")" = "$name" ] || fail "$command $output replaced the link to itself"
    [ "$(ls -A | wc -l)" -eq 1 ] || fail "$command $output through a loop left: $(ls -A)"
    cd .. && rm -rf loop
done <<< "$writers"

# A file nobody may write is refused, for root too; a replaced file keeps its mode.
while IFS='|' read -r command output; do
    mkdir ro && cd ro || exit 1
    $cli $command "$output" > /dev/null 2> ../err || fail "$command $output exited $?: $(cat ../err)"
    name=${output/\%d/0}
    chmod 0444 "$name"
    cp "$name" ../before
    $cli $command "$output" > /dev/null 2> ../err
    rc=$?
    [ $rc -eq 1 ] || fail "$command $output over a 0444 file exited $rc, not 1"
    grep -q 'Permission denied' ../err || fail "$command $output over a 0444 file: $(cat ../err)"
    cmp -s "$name" ../before || fail "$command $output changed a 0444 file"
    chmod 0640 "$name"
    $cli $command "$output" > /dev/null 2> ../err || fail "$command $output over a 0640 file exited $?"
    [ "$(stat -c %a "$name")" = 640 ] || fail "$command $output made a 0640 file $(stat -c %a "$name")"
    [ -z "$(leftovers .)" ] || fail "$command $output left $(leftovers .)"
    cd .. && rm -rf ro
done <<< "$writers"

# A frame sequence is replaced as one set. Old frames at 8x8 are small;
# new ones at 256x256 fill a 300 KB disk part way through.
mkdir full
if mount -t tmpfs -o size=300k fernwick-test full 2> /dev/null; then
    "$cli" render --size 8x8 --frames 20 -o full/f%02d.png || fail "the old frames were not written"
    sums=$(cd full && md5sum f*.png)
    "$cli" render --size 256x256 --frames 20 -o full/f%02d.png > out 2> err
    rc=$?
    [ $rc -eq 1 ] || fail "frames on a full disk exited $rc, not 1"
    grep -q 'No space left on device' err || fail "frames on a full disk: $(cat err)"
    [ "$(cd full && md5sum f*.png)" = "$sums" ] || fail "frames on a full disk: old and new frames mixed"
    [ -z "$(leftovers full)" ] || fail "frames on a full disk left $(leftovers full)"
    umount full
else
    echo "note: no tmpfs could be mounted; the full-disk sequence is not tried"
fi

# Under a signal the frames are all new or all as before, and nothing is left.
"$cli" render --size 32x32 --frames 12 --wind -o new%02d.png || fail "the new frames were not written"
new=$(md5sum new*.png | sed 's/new/f/')
set -m  # background jobs keep SIGINT, as an interactive one does
for delay in 0.3 0.6 0.9 1.2; do
    mkdir sig && cd sig || exit 1
    "$cli" render --size 32x32 --frames 12 --background white -o f%02d.png || fail "old frames exited $?"
    old=$(md5sum f*.png)
    "$cli" render --size 32x32 --frames 12 --wind --quiet -o f%02d.png > /dev/null 2>&1 &
    pid=$!
    sleep $delay
    kill -TERM $pid 2> /dev/null
    wait $pid 2> /dev/null
    now=$(md5sum f*.png)
    [ "$now" = "$old" ] || [ "$now" = "$new" ] || fail "SIGTERM after ${delay}s mixed old and new frames"
    [ -z "$(leftovers .)" ] || fail "SIGTERM after ${delay}s left $(leftovers .)"
    cd .. && rm -rf sig
done

# The other signals that end a program clean up as INT and TERM do.
for signal in QUIT USR1 USR2 ALRM VTALRM PROF; do
    for command in "render --size 32x32 --frames 40 --quiet -o f%d.png" \
                   "forest --count 100 --variants 0 --jobs 1 --quiet -o f.glb"; do
        mkdir sig && cd sig || exit 1
        $cli $command > /dev/null 2>&1 &
        pid=$!
        for _ in $(seq 200); do
            [ -n "$(ls -A)" ] && break
            sleep 0.05
        done
        kill -"$signal" $pid
        wait $pid 2> /dev/null
        rc=$?
        [ $rc -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal ended ${command%% *} with $rc"
        [ -z "$(ls -A)" ] || fail "SIG$signal left $(ls -A) from ${command%% *}"
        cd .. && rm -rf sig
    done
done
set +m

# Past the file size limit a write fails with its reason; nothing is left.
for command in "export -o big.glb" "export -o big.gltf" "forest --count 2 -o big.glb" "render --size 512x512 -o big.bmp"; do
    mkdir limit && cd limit || exit 1
    (ulimit -f 100; $cli $command) > ../out 2> ../err
    rc=$?
    [ $rc -eq 1 ] || fail "$command past the size limit exited $rc, not 1"
    grep -q 'File too large' ../err || fail "$command past the size limit: $(cat ../err)"
    [ -z "$(ls -A)" ] || fail "$command past the size limit left $(ls -A)"
    cd .. && rm -rf limit
done

# A run killed outright leaves its temporaries; a later run into the folder
# removes them, and nothing of a run still going or of another program.
mkdir killed
"$cli" render --size 32x32 --frames 40 --quiet -o killed/f%d.png > /dev/null 2>&1 &
pid=$!
for _ in $(seq 200); do
    [ -n "$(ls -A killed)" ] && break
    sleep 0.05
done
kill -KILL $pid
wait $pid 2> /dev/null
[ -n "$(leftovers killed)" ] || fail "SIGKILL left nothing to clean up"
sleep 1.1  # older than the next run
true &
gone=$!
wait $gone
sleep 60 &
alive=$!
touch -d '1 hour ago' "killed/.f.png.fernwick-$gone-abcdef" "killed/.f.png.fernwick-$alive-abcdef" \
    killed/.f.png.other-$gone-abcdef
"$cli" export $small -o killed/x.glb > /dev/null || fail "the export after a kill exited $?"
kill $alive
[ "$(leftovers killed | sort | tr '\n' ' ')" = ".f.png.fernwick-$alive-abcdef .f.png.other-$gone-abcdef " ] ||
    fail "after a killed run: $(leftovers killed | tr '\n' ' ')"

# A closed pipe is a failure with its reason: standard output is a pipe
# whose reading end is closed before the command starts.
closed() { perl -e 'pipe(R, W); close R; open(STDOUT, ">&W"); close W; $SIG{PIPE} = "DEFAULT"; exec @ARGV' "$@"; }
for command in "export $small -o -" "render --size 8x8 -o -" "impostor -o -" "defaults -" "convert d.tree -" \
               "stats --json" "forest --list --count 2" "--help"; do
    closed $cli $command 2> err
    rc=$?
    [ "$rc" -eq 1 ] || fail "$command into a closed pipe exited $rc, not 1"
    grep -q 'to standard output: Broken pipe' err || fail "$command into a closed pipe: $(cat err)"
done
mkfifo fifo.glb
head -c1 fifo.glb > /dev/null &
"$cli" export -o fifo.glb > out 2> err
rc=$?
wait
[ $rc -eq 1 ] && grep -q 'Broken pipe' err || fail "export into a FIFO whose reader quit: $rc $(cat err)"

# A file beside a mesh never replaces an image the design reads, nor a
# file that the mesh it replaces does not name.
mkdir side && cd side || exit 1
"$cli" render --size 300x300 -o oak_bark.png || fail "the design's bark image was not written"
cp oak_bark.png bark.before
sed '1s/.*/oak_bark.png\r/' ../d.tree > oak.tree
for command in "export oak.tree -o oak.gltf" "export oak.tree -o oak.obj" "forest oak.tree --count 2 -o oak.gltf"; do
    $cli $command > ../out 2> ../err
    rc=$?
    [ $rc -eq 1 ] || fail "$command over the design's own image exited $rc, not 1"
    grep -q 'will not replace oak_bark.png: the design reads it' ../err || fail "$command: $(cat ../err)"
    cmp -s oak_bark.png bark.before || fail "$command replaced the design's image"
    [ "$(ls -A | tr '\n' ' ')" = "bark.before oak.tree oak_bark.png " ] || fail "$command left $(ls -A)"
done
"$cli" export $small -o x.gltf > /dev/null && cp x_bark.png bark.before || fail "export -o x.gltf exited $?"
"$cli" export $small -o x.gltf > /dev/null || fail "export over its own set exited $?"
refused 1 'will not replace x_bark.png: x.obj does not name it' export $small -o x.obj
cmp -s x_bark.png bark.before && [ ! -e x.obj ] && [ ! -e x.mtl ] || fail "export -o x.obj touched x.gltf's set"
"$cli" export $small -o y.obj > /dev/null && "$cli" export $small -o y.obj > /dev/null || fail "export -o y.obj twice failed"
cd ..

# Through a link the whole set goes beside the link's target, named after it.
mkdir linked linked/other && cd linked || exit 1
echo '{}' > other/real.gltf
ln -s other/real.gltf x.gltf
ln -s other/pine.obj y.obj
ln -s other/wood.gltf f.gltf
for command in "export $small -o x.gltf" "export $small -o y.obj" "forest $small --count 2 -o f.gltf"; do
    $cli $command > /dev/null 2> ../err || fail "$command through a link exited $?: $(cat ../err)"
done
[ "$(ls -A | tr '\n' ' ')" = "f.gltf other x.gltf y.obj " ] || fail "files beside the links: $(ls -A)"
for gltf in real wood; do
    for uri in $(grep -o '"uri":"[^"]*"' "other/$gltf.gltf" | cut -d'"' -f4); do
        [ -f "other/$uri" ] || fail "other/$gltf.gltf names $uri, which is not beside it"
    done
    grep -q "\"uri\":\"${gltf}.bin\"" "other/$gltf.gltf" || fail "other/$gltf.gltf does not name ${gltf}.bin"
done
mtl=$(sed -n 's/^mtllib //p' other/pine.obj)
[ "$mtl" = pine.mtl ] && [ -f other/pine.mtl ] || fail "other/pine.obj names its materials '$mtl'"
for image in $(sed -n 's/^map_[A-Za-z]* //p' other/pine.mtl); do
    [ -f "other/$image" ] || fail "other/pine.mtl names $image, which is not beside it"
done
cd ..

# Names and formats: an empty design name is refused by every command;
# --format gives the format whatever the name.
refused 2 'the file name is empty' forest -o f.glb ''
[ ! -e f.glb ] || fail "forest with an empty design name wrote f.glb"
"$cli" render --size 8x8 --format png -o out.bin 2> err || fail "render --format png -o out.bin exited $?: $(cat err)"
[ "$(head -c4 out.bin | od -An -c | tr -d ' ')" = '211PNG' ] || fail "render --format png -o out.bin is no PNG"
"$cli" render --size 8x8 --format bmp -o /dev/stdout 2> err > out.bmp || fail "render -o /dev/stdout exited $?"
[ "$(head -c2 out.bmp)" = BM ] || fail "render --format bmp -o /dev/stdout is no BMP"
"$cli" render --size 8x8 --frames 2 --format jpg -o 'fr%d.raw' || fail "a sequence with --format exited $?"
[ "$(head -c2 fr1.raw | od -An -tx1 | tr -d ' ')" = ffd8 ] || fail "a sequence with --format jpg is no JPEG"
refused 2 'no image format is known for the extension of out.bin' render --size 8x8 -o out.bin

# Malformed designs: the design key twice in a glTF, text after a design's end.
"$cli" export $small -o once.gltf > /dev/null || fail "export -o once.gltf exited $?"
sed 's/"extras":{"fernwickDesign":\("[^"]*"\)/"extras":{"fernwickDesign":"x","fernwickDesign":\1/' once.gltf > twice.gltf
cmp -s once.gltf twice.gltf && fail "the design key was not doubled"
refused 1 'malformed: the key "fernwickDesign" appears twice' check twice.gltf
{ cat d.tree; printf '7\r\n'; } > trailing.tree
refused 1 'text after the end of the design, found "7"' check trailing.tree

finish writers
