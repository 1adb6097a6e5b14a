#!/bin/sh
# Builds the designer page's site: build_site.sh EMCMAKE WEB_SOURCE BUILD_FOLDER
set -e
"$1" cmake -S "$2" -B "$3" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$3" -j "${FERNWICK_WEB_JOBS:-2}"
node "$2/bundle.js" "$3/site"
