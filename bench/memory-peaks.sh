#!/usr/bin/env bash
# Peak memory (maximum resident set, /usr/bin/time -v) and time of the
# commands whose peaks once passed 2 GB, and of the forest runs that bent,
# for one or two builds side by side:
#   bench/memory-peaks.sh BUILD_DIR [BUILD_DIR_BEFORE] [quick]
# quick leaves out the runs at age 1,000,000 and 8192 x 8192 (a few
# minutes each). Not part of make test: the figures depend on the machine.
set -u
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [BUILD_DIR_BEFORE] [quick]" >&2
  exit 2
fi
builds=("$1")
[ $# -ge 2 ] && [ "$2" != quick ] && builds+=("$2")
quick=0
for a in "$@"; do [ "$a" = quick ] && quick=1; done
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run LABEL CLI ARGS...: one line, the peak in decimal MB and the times.
run() {
  local label="$1" cli="$2"; shift 2
  (cd "$work" && /usr/bin/time -f "%M %e %U %S" -o "$work/time" "$cli" "$@" >/dev/null 2>"$work/err")
  local rc=$?
  read -r kb wall user sys < "$work/time" 2>/dev/null || { kb=0; wall=0; user=0; sys=0; }
  [ $rc -eq 0 ] || wall="$wall(exit $rc)"
  printf '%-58s %-20s %7.0f MB %9s s wall %8s s user %7s s sys\n' "$label" "$build" "$(echo "$kb * 1024 / 1000000" | bc)" \
    "$wall" "$user" "$sys"
  rm -f "$work"/*.glb "$work"/*.gltf "$work"/*.bin "$work"/*.png
}

dense=(--set leafDensity=1985)
for dir in "${builds[@]}"; do
  cli="$(cd "$dir" && pwd)/fernwick-cli"
  build="$dir"
  ln -sfn "$(cd "$dir" && pwd)/img" "$work/img"
  run "export dense tree" "$cli" export "${dense[@]}" -o e.glb
  run "forest --count 1 dense tree" "$cli" forest --quiet --count 1 "${dense[@]}" -o f.glb
  run "export dense --lods 4 --impostor --compress" "$cli" export "${dense[@]}" --lods 4 --impostor --compress -o e.glb
  run "forest --count 1 dense --lods 4 --impostor --compress" "$cli" forest --quiet --count 1 "${dense[@]}" --lods 4 \
    --impostor --compress -o f.glb
  run "forest --count 4 --variants 4 dense --lods 4 --impostor --compress --gpu-instancing" "$cli" forest --quiet \
    --count 4 --variants 4 "${dense[@]}" --lods 4 --impostor --compress --gpu-instancing -o f.glb
  run "export --set treeAge=100000" "$cli" export --set treeAge=100000 -o e.glb
  for n in 100 300 600 1000; do
    run "forest --count $n --variants 0 --jobs 4" "$cli" forest --quiet --count "$n" --variants 0 --jobs 4 -o f.glb
  done
  run "forest --list --count 5000 --variants 0 --jobs 4" "$cli" forest --quiet --list --count 5000 --variants 0 --jobs 4
  if [ $quick -eq 0 ]; then
    big=(--age 1000000 --size 8192x8192 --frames 1)
    run "bench ${big[*]}" "$cli" bench --quiet "${big[@]}"
    run "bench ${big[*]} --wind" "$cli" bench --quiet "${big[@]}" --wind
    run "bench ${big[*]} --wind --client-arrays" "$cli" bench --quiet "${big[@]}" --wind --client-arrays
    run "bench ${big[*]} --drag" "$cli" bench --quiet "${big[@]}" --drag
    run "render treeAge=1000000 8192x8192 --wind --frames 3" "$cli" render --quiet --set treeAge=1000000 \
      --size 8192x8192 --wind --frames 3 -o r%d.png
  fi
done
