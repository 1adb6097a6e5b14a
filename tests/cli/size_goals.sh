#!/bin/bash
# The size goals of what `export` writes, on the default tree and every
# preset, as bench/asset-sizes.sh measures them. One row a goal: the
# column of the benchmark's table, the most it may be, what it is.
# usage: bash size_goals.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

goals=(
  "barkVT 0.8 bark vertices a bark triangle"
  "plainBT 40 bytes a triangle of the plain GLB, images apart"
  "compressBT 9 bytes a triangle with --compress, images apart"
)

bash "$(dirname "$0")/../../bench/asset-sizes.sh" "$cli" --tsv > "$work/sizes" || fail "bench/asset-sizes.sh failed"
header=$(head -1 "$work/sizes")
rows=$(($(wc -l < "$work/sizes") - 1))
[ "$rows" -ge 7 ] || fail "sizes of $rows designs, not the default tree and the six presets"
for goal in "${goals[@]}"; do
  read -r column most what <<< "$goal"
  field=$(echo "$header" | tr '\t' '\n' | grep -nx "$column" | cut -d: -f1)
  [ -n "$field" ] || { fail "no column $column in: $header"; continue; }
  while IFS=$'\t' read -r -a row; do
    value=${row[$((field - 1))]}
    awk -v v="$value" -v m="$most" 'BEGIN { exit !(v != "-" && v + 0 <= m + 0) }' ||
      fail "${row[0]}: $what is $value, more than $most"
  done < <(tail -n +2 "$work/sizes")
done
finish size_goals
