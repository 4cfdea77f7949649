#!/usr/bin/env bash
usage() {
    cat <<'EOF'
Builds the game's web page into build/web/: index.html, kelno.js,
kelno.wasm and kelno.data (the bundled levels, their songs made lighter by
tools/web-levels.sh, and the font), and the song analyzer the page imports
songs with (analyzer.js, analyzer.wasm, import-worker.js, import.js), then
makes it an app (tools/web-pack.mjs): the manifest and icons, the service
worker that keeps it offline, and Brotli and gzip copies for the page server.
Installs Debian's emscripten and the libraries it needs when they are missing;
reuses build/web/ between runs, so a second build only redoes what changed.
  tools/web-build.sh        (KELNO_JOBS caps the parallel jobs)
EOF
}
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
source tools/deps.sh
kelno_install_packages "${KELNO_WEB_PACKAGES[@]}"
jobs=$(kelno_jobs)
# Debian's emscripten finds its JavaScript modules only through Debian's Node path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The analyzer's onset and pitch trackers are aubio's, built from its source
# for the browser: the original tarball of Debian's source package, fetched
# once (a deb-src entry for Debian's archive is added when there is none) and
# checked against the checksum the package's description states.
aubio=build/web/aubio-source
if [ ! -f "$aubio/aubio-0.4.9/src/aubio.h" ]; then
    mkdir -p "$aubio"
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/kelno-deb-src.sources >/dev/null
        "${sudo[@]}" apt-get update -qq
    fi
    # Debian's own patches are not needed (nor always served): the original tarball is enough.
    # A source list not read since the entry was added is read once more before giving up.
    if ! (cd "$aubio" && apt-get source --download-only aubio >/dev/null 2>&1); then
        sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        "${sudo[@]}" apt-get update -qq
        (cd "$aubio" && apt-get source --download-only aubio >/dev/null 2>&1) || true
    fi
    tarball=$(ls "$aubio"/aubio_0.4.9.orig.tar.* 2>/dev/null | head -1)
    dsc=$(ls "$aubio"/aubio_0.4.9-*.dsc 2>/dev/null | head -1)
    if [ -z "$tarball" ] || [ -z "$dsc" ]; then
        echo "kelno: cannot fetch aubio's source (apt-get source aubio): the browser's analyzer needs it" >&2
        exit 1
    fi
    want=$(awk '/^Checksums-Sha256:/{on=1;next} on&&/^ /{print} on&&!/^ /{on=0}' "$dsc" | grep " $(basename "$tarball")\$" | awk '{print $1}')
    if [ -z "$want" ] || [ "$(sha256sum "$tarball" | cut -d' ' -f1)" != "$want" ]; then
        echo "kelno: $tarball does not match the checksum in $dsc" >&2
        exit 1
    fi
    tar -xf "$tarball" -C "$aubio"
fi

tools/web-levels.sh
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DKELNO_WEB_LEVELS="$PWD/build/web-levels" \
    -DKELNO_AUBIO_SOURCE="$PWD/$aubio/aubio-0.4.9" >/dev/null
cmake --build build/web -j "$jobs" --target kelno_web kelno_analyzer
for file in index.html kelno.js kelno.wasm kelno.data analyzer.js analyzer.wasm import-worker.js import.js; do
    if [ ! -s "build/web/$file" ]; then
        echo "kelno: the web build made no build/web/$file" >&2
        exit 1
    fi
done
node tools/web-pack.mjs build/web
size() { du -k --apparent-size "build/web/$1" | cut -f1; }
echo "kelno: the page is in build/web/ (kelno.wasm $(size kelno.wasm) KiB, kelno.data $(size kelno.data) KiB, kelno.js $(size kelno.js) KiB)" >&2
