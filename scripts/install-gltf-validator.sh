#!/usr/bin/env bash
# Installs the Khronos glTF validator (npm package gltf-validator) into
# tools/gltf-validator/ of the project, where the export tests look for it.
# Idempotent; needs node and npm (Debian's nodejs and npm packages).
set -euo pipefail

version=2.0.0-dev.3.10
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/tools/gltf-validator"
if [ -f "$dest/node_modules/gltf-validator/package.json" ] &&
   grep -q "\"version\": \"$version\"" "$dest/node_modules/gltf-validator/package.json"; then
  exit 0
fi
echo "Installing gltf-validator $version into $dest"
mkdir -p "$dest"
npm install --silent --no-audit --no-fund --prefix "$dest" "gltf-validator@$version"
