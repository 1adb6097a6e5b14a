#!/usr/bin/env bash
# Installs the npm packages that the browser tests and the web designer use
# (three.js, playwright-core to drive Debian's chromium, meshoptimizer's
# encoder and the page's PNG encoder, gltfpack for the size comparison,
# esbuild to bundle the page, fflate to pack the page's picture sequences)
# into tools/browser/ of the project. Idempotent; needs npm.
set -euo pipefail

packages=(three@0.187.0 playwright-core@1.65.1 meshoptimizer@1.3.0 babylonjs@9.28.0 babylonjs-loaders@9.28.0 gltfpack@1.3.0 esbuild@0.28.2 fast-png@8.0.0 fflate@0.8.3)
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/tools/browser"
stamp="$dest/.installed"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then
  exit 0
fi
echo "Installing ${packages[*]} into $dest"
mkdir -p "$dest"
npm install --silent --no-audit --no-fund --prefix "$dest" "${packages[@]}"
printf '%s' "${packages[*]}" > "$stamp"
