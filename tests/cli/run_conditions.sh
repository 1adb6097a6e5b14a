#!/bin/bash
# fernwick-cli under the conditions a run meets outside a terminal: started
# with nohup and sent SIGHUP, writing beside another writer's held lock,
# handed numbers too long for any machine word, and writing /dev/stdout
# redirected to a file. Each check gives up in seconds rather than hang.
# usage: bash run_conditions.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
cd "$work" || exit 1

# Waits up to 30 s for process $1 to sleep in the kernel function matching $2.
wait_blocked() {
    local i
    for i in $(seq 300); do
        grep -q "$2" "/proc/$1/wchan" 2>/dev/null && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits up to 60 s for process $1 to end and gives its exit status; one
# still running then is ended and counts as 124.
wait_exit() {
    local i
    for i in $(seq 600); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && kill -KILL "$1" && { wait "$1"; return 124; }
    wait "$1"
}

# A run that ignores SIGHUP (nohup) keeps ignoring it: a hang-up mid-write
# must not end it. The export blocks on a full pipe until the reader reads.
"$cli" export --set treeAge=20 -o - > ref.glb 2> err || fail "export to standard output exited $?"
mkfifo pipe
nohup "$cli" export --set treeAge=20 -o - > pipe 2> nohup.err &
pid=$!
exec 3< pipe
if wait_blocked "$pid" pipe_write; then
    kill -HUP "$pid"
    sleep 0.3
else
    fail "the export never blocked on its pipe"
fi
timeout 60 cat <&3 > got.glb
exec 3<&-
wait_exit "$pid"
rc=$?
[ $rc -eq 0 ] || fail "a nohup run sent SIGHUP exited $rc: $(cat nohup.err)"
cmp -s ref.glb got.glb || fail "a nohup run sent SIGHUP wrote $(wc -c < got.glb) bytes, not $(wc -c < ref.glb)"

# A file named without a folder is written under the lock of the working
# folder like any other: while another writer holds it the export waits,
# and the old file stays whole until the lock is let go.
mkdir held
echo old > held/tree.glb
exec 4< held
flock -x 4 || fail "cannot lock the folder for the test"
(cd held && exec "$cli" export --set treeAge=20 -o tree.glb > /dev/null 2> ../lock.err 4<&-) &
pid=$!
if wait_blocked "$pid" lock_inode; then
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the export finished while the folder was locked"
    [ "$(cat held/tree.glb)" = old ] || fail "the file was replaced while the folder was locked"
else
    fail "the export did not wait for the folder's lock"
fi
exec 4<&-
wait_exit "$pid"
rc=$?
[ $rc -eq 0 ] || fail "the export after the lock was let go exited $rc: $(cat lock.err)"
cmp -s held/tree.glb ref.glb || fail "the export after the lock was let go did not write its tree"

# A hang-up while an export waits for the lock (its files written beside
# the targets) ends it and takes its temporaries with it, the old file whole.
exec 4< held
flock -x 4 || fail "cannot lock the folder for the test"
(cd held && exec "$cli" export --set treeAge=20 -o tree.gltf > /dev/null 2> ../hup.err 4<&-) &
pid=$!
if wait_blocked "$pid" lock_inode; then
    kill -HUP "$pid"
    wait_exit "$pid"
    rc=$?
    [ $rc -eq 129 ] || fail "an export sent SIGHUP exited $rc, not 129: $(cat hup.err)"
    [ "$(ls -A held)" = tree.glb ] || fail "a hang-up left files behind: $(ls -A held | tr '\n' ' ')"
    cmp -s held/tree.glb ref.glb || fail "a hang-up touched the old file"
else
    fail "the export did not wait for the folder's lock"
fi
exec 4<&-

# Whole numbers past 2^64 are refused, not wrapped into range.
for args in "--seed 18446744073709551616" "--seed 18446744073709551617" "--count 18446744073709551617"; do
    # shellcheck disable=SC2086
    "$cli" forest -o big.glb $args > /dev/null 2> err
    rc=$?
    [ $rc -eq 2 ] || fail "forest $args exited $rc, not 2"
    grep -q -- "${args%% *}" err || fail "forest $args: $(head -c 300 err)"
done
[ -e big.glb ] && fail "a refused number wrote a forest"

# /dev/stdout redirected to a file is an output like a pipe.
"$cli" defaults d.tree || fail "defaults exited $?"
"$cli" defaults /dev/stdout > out.txt 2> err || fail "defaults /dev/stdout > file exited $?: $(cat err)"
cmp -s out.txt d.tree || fail "defaults /dev/stdout > file wrote another text"

finish run_conditions
