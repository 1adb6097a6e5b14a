#!/usr/bin/env bash
# The size of what `export` writes, for the default tree and each preset:
# vertices a triangle (bark, leaves, all), bytes a triangle of the plain GLB
# and with --compress (images apart), the plain export's peak memory
# (maximum resident set), and, where tools/browser has gltfpack, the bytes a
# triangle of `gltfpack -cc` run on our plain file.
#   bench/asset-sizes.sh FERNWICK_CLI [--tsv]
# --tsv prints one tab-separated row a design under a header row, for
# checks to read (tests/cli/size_goals.sh).
set -u
if [ $# -lt 1 ]; then
  echo "usage: $0 FERNWICK_CLI [--tsv]" >&2
  exit 2
fi
cli="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tsv=0
[ "${2:-}" = --tsv ] && tsv=1
here="$(cd "$(dirname "$0")/.." && pwd)"
gltfpack="$here/tools/browser/node_modules/.bin/gltfpack"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# glb_figures FILE: "barkVertices barkTriangles leafVertices leafTriangles bytes"
# of the first mesh's primitives, bytes without the images' buffer views.
glb_figures() {
  python3 - "$1" <<'EOF'
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
length = struct.unpack_from('<I', data, 12)[0]
doc = json.loads(data[20:20 + length])
views = doc.get('bufferViews', [])
images = sum(views[i['bufferView']]['byteLength'] for i in doc.get('images', []) if 'bufferView' in i)
counts = {'bark': [0, 0], 'leaf': [0, 0]}
materials = doc.get('materials', [])
for p in doc['meshes'][0]['primitives']:
    name = materials[p['material']].get('name', '') if 'material' in p else ''
    part = counts['leaf' if 'leaf' in name else 'bark']
    part[0] += doc['accessors'][p['attributes']['POSITION']]['count']
    part[1] += doc['accessors'][p['indices']]['count'] // 3
print(*counts['bark'], *counts['leaf'], len(data) - images)
EOF
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else printf "-" }'; }

designs=(default)
for f in "$here"/presets/*.tree; do designs+=("$f"); done

if [ $tsv -eq 1 ]; then
  printf 'design\tbarkVT\tleafVT\tallVT\tplainBT\tcompressBT\tpeakMB\tgltfpackBT\n'
else
  printf '%-10s %7s %7s %7s %9s %11s %8s %11s\n' design 'bark V/T' 'leaf V/T' 'all V/T' 'plain B/T' \
    'compress B/T' 'peak MB' 'gltfpack B/T'
fi
for d in "${designs[@]}"; do
  args=()
  name=default
  if [ "$d" != default ]; then
    args=("$d")
    name="$(basename "$d" .tree)"
  fi
  /usr/bin/time -f %M -o "$work/peak" "$cli" export "${args[@]}" -o "$work/plain.glb" >/dev/null 2>"$work/err" ||
    { echo "$0: export of $name failed: $(head -c 300 "$work/err")" >&2; exit 1; }
  "$cli" export "${args[@]}" --compress -o "$work/packed.glb" >/dev/null 2>"$work/err" ||
    { echo "$0: compressed export of $name failed: $(head -c 300 "$work/err")" >&2; exit 1; }
  read -r bv bt lv lt plain < <(glb_figures "$work/plain.glb")
  read -r _ _ _ _ packed < <(glb_figures "$work/packed.glb")
  triangles=$((bt + lt))
  theirs=-
  if [ -x "$gltfpack" ] && "$gltfpack" -i "$work/plain.glb" -o "$work/gltfpack.glb" -cc >/dev/null 2>&1; then
    read -r _ _ _ _ bytes < <(glb_figures "$work/gltfpack.glb")
    theirs=$(ratio "$bytes" "$triangles")
  fi
  peak=$(awk '{ printf "%.0f", $1 * 1024 / 1000000 }' "$work/peak")
  row=("$name" "$(ratio "$bv" "$bt")" "$(ratio "$lv" "$lt")" "$(ratio $((bv + lv)) "$triangles")"
       "$(ratio "$plain" "$triangles")" "$(ratio "$packed" "$triangles")" "$peak" "$theirs")
  if [ $tsv -eq 1 ]; then
    (IFS=$'\t'; echo "${row[*]}")
  else
    printf '%-10s %7s %7s %7s %9s %11s %8s %11s\n' "${row[@]}"
  fi
done
