# Shared by the command-line tests: sourced with the tool's path as $1.
# Gives $cli, a scratch folder $work removed at exit, fail() and finish().
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY  # rendering is headless; nothing may need a display
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Exit 1 when any check failed, else say so under the name $1.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$1: $failures check(s) failed"
        exit 1
    fi
    echo "$1: all checks passed"
    exit 0
}

# Runs the tool with the arguments after $1 and $2 in the current folder:
# it must exit $1 with $2 on standard error (kept in ./err).
refused() {
    local code=$1 pattern=$2
    shift 2
    "$cli" "$@" > out 2> err
    local rc=$?
    [ $rc -eq "$code" ] || fail "$* exited $rc, not $code: $(head -c 300 err)"
    grep -q -- "$pattern" err || fail "$*: $(head -c 300 err)"
}

# Little-endian unsigned number of $3 bytes at offset $2 of file $1.
number_at() {
    local bytes
    bytes=$(od -An -tu1 -j "$2" -N "$3" "$1") || return 1
    local value=0 shift=0 b
    for b in $bytes; do
        value=$((value + (b << shift)))
        shift=$((shift + 8))
    done
    echo "$value"
}
