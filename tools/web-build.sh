#!/usr/bin/env bash
# Builds the game's web page into build/web/: index.html, kelno.js,
# kelno.wasm and kelno.data (the bundled levels, their songs made lighter by
# tools/web-levels.sh, and the font), then makes it
# an app (tools/web-pack.mjs): the manifest and icons, the service worker that
# keeps it offline, and Brotli and gzip copies for the page server. Installs
# Debian's emscripten and the libraries it needs when they are missing;
# reuses build/web/ between runs, so a second build only redoes what changed.
#   tools/web-build.sh        (KELNO_JOBS caps the parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
source tools/deps.sh
kelno_install_packages "${KELNO_WEB_PACKAGES[@]}"
jobs=$(kelno_jobs)
# Debian's emscripten finds its JavaScript modules only through Debian's Node path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

tools/web-levels.sh
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DKELNO_WEB_LEVELS="$PWD/build/web-levels" >/dev/null
cmake --build build/web -j "$jobs" --target kelno_web
for file in index.html kelno.js kelno.wasm kelno.data; do
    if [ ! -s "build/web/$file" ]; then
        echo "kelno: the web build made no build/web/$file" >&2
        exit 1
    fi
done
node tools/web-pack.mjs build/web
size() { du -k --apparent-size "build/web/$1" | cut -f1; }
echo "kelno: the page is in build/web/ (kelno.wasm $(size kelno.wasm) KiB, kelno.data $(size kelno.data) KiB, kelno.js $(size kelno.js) KiB)" >&2
