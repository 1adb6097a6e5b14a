#!/bin/bash
# The install layout: installed into a scratch prefix, run from another
# folder, moved, and with its data folder gone.
# usage: bash install.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
build=$(dirname "$cli")
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.txt" 2>&1 || { cat "$work/install.txt"; exit 1; }
mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1

for file in bin/fernwick-cli share/fernwick/img/bark256.jpg share/fernwick/img/leaf256.jpg \
    share/fernwick/presets/oak.tree share/man/man1/fernwick-cli.1 share/doc/fernwick/copyright; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done
if [ -x "$build/fernwick" ]; then
    for file in bin/fernwick share/man/man1/fernwick.1 share/applications/org.fernwick.Fernwick.desktop \
        share/metainfo/org.fernwick.Fernwick.metainfo.xml share/mime/packages/org.fernwick.Fernwick.xml \
        share/icons/hicolor/48x48/apps/org.fernwick.Fernwick.png; do
        [ -f "$prefix/$file" ] || fail "$file not installed"
    done
    if command -v appstreamcli > /dev/null; then
        appstreamcli validate --no-net "$prefix/share/metainfo/org.fernwick.Fernwick.metainfo.xml" > "$work/out" 2>&1 ||
            fail "metainfo: $(cat "$work/out")"
    fi
    if command -v desktop-file-validate > /dev/null; then
        desktop-file-validate "$prefix/share/applications/org.fernwick.Fernwick.desktop" > "$work/out" 2>&1 ||
            fail "desktop entry: $(cat "$work/out")"
    fi
fi
grep -q -- '--allow-missing-images' "$prefix/share/man/man1/fernwick-cli.1" || fail "the man page lacks render's options"
for text in leafDensity windSpeed '%04d' 'phyllotaxis turn'; do
    grep -q -- "$text" "$prefix/share/man/man1/fernwick-cli.1" || fail "the man page lacks '$text'"
done

# The textured default tree, as the build folder's program draws it.
"$cli" render --size 64x64 -o "$work/built.bmp" || fail "render from the build folder failed"
# A design naming an image only the data folder holds, and a preset.
cp "$prefix/share/fernwick/img/bark256.jpg" "$prefix/share/fernwick/img/extra.jpg"
"$cli" defaults "$work/d.tree"
{ printf 'img\\extra.jpg\r\nimg\\leaf256.jpg\r\n'; tail -n +3 "$work/d.tree"; } > "$work/extra.tree"
installed_run() {
    local where=$1
    "$where/bin/fernwick-cli" render --size 64x64 -o "$work/installed.bmp" 2> "$work/err" ||
        fail "$where: render exited $?: $(cat "$work/err")"
    [ -s "$work/err" ] && fail "$where: render complained: $(cat "$work/err")"
    cmp -s "$work/installed.bmp" "$work/built.bmp" || fail "$where: the installed program draws another tree"
    "$where/bin/fernwick-cli" check "$work/extra.tree" > /dev/null 2> "$work/err" ||
        fail "$where: the data folder's image is not found: $(cat "$work/err")"
    "$where/bin/fernwick-cli" check "$where/share/fernwick/presets/oak.tree" > /dev/null 2> "$work/err" ||
        fail "$where: the installed preset does not check: $(cat "$work/err")"
}
installed_run "$prefix"
mv "$prefix" "$work/moved"
installed_run "$work/moved"

# Without its data folder the default images are still built in.
rm -r "$work/moved/share/fernwick"
"$work/moved/bin/fernwick-cli" render --size 64x64 -o "$work/bare.bmp" 2> "$work/err" ||
    fail "render without the data folder exited $?: $(cat "$work/err")"
cmp -s "$work/bare.bmp" "$work/built.bmp" || fail "the built-in images draw another tree"
"$work/moved/bin/fernwick-cli" check "$work/extra.tree" > /dev/null 2>&1 && fail "extra.jpg found with no data folder"

finish install
