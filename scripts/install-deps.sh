#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Fernwick need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libcli11-dev dpkg-dev file appstream desktop-file-utils
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libgif-dev libtinygltf-dev nlohmann-json3-dev libstb-dev libmeshoptimizer-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core libxkbcommon-dev
  locales-all
  libjpeg62-turbo-dev
  # scripts/curve-dialog-picture.sh drives the real window for the README's picture
  xdotool imagemagick
  # The web build (emscripten's optimiser needs node-acorn) and the tests
  # that draw exports and the web page in a real browser
  emscripten node-acorn chromium
)
# The glTF validator runs on node; a node installed otherwise (with its own npm) will do.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The export tests check every kind of glTF file with the Khronos validator.
# Without it that test fails (and says why); the rest can still run.
if ! bash "$(dirname "$0")/install-gltf-validator.sh"; then
  echo "warning: gltf-validator could not be installed; the export test will fail" >&2
fi
# three.js and playwright-core for the browser tests.
if ! bash "$(dirname "$0")/install-browser-tools.sh"; then
  echo "warning: the browser test tools could not be installed; the browser tests will fail" >&2
fi
