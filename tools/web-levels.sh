#!/usr/bin/env bash
usage() {
    cat <<'EOF'
Makes the web build's copy of the bundled levels in build/web-levels/: the
level and stream files as committed in assets/levels/, with each song that
the project's composer makes rendered anew, from its notes, at a lower
Vorbis quality, so a phone downloads far less (the songs are most of a first
load). The composer is deterministic and writes the streams from the notes,
not from the sound: at any quality its streams are the committed ones byte
for byte, which is checked here, so a song and its streams cannot part. A
level the composer does not make keeps its committed song. Redone only when
assets/levels/, the composer or the quality changed.
  tools/web-levels.sh     (KELNO_WEB_SONG_QUALITY: Vorbis quality 0 to 1, default 0;
                           0.2 gives the committed songs themselves)
EOF
}
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
quality=${KELNO_WEB_SONG_QUALITY:-0}
source tools/deps.sh
kelno_install_packages "${KELNO_BUILD_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(kelno_jobs)" --target kelno-composer >/dev/null
composer=build/release/apps/composer/kelno-composer

out=build/web-levels
stamp=$( (echo "quality $quality"; sha256sum assets/levels/* "$composer") | sha256sum | cut -d' ' -f1)
if [ -d "$out" ] && [ "$(cat "$out.made" 2>/dev/null)" = "$stamp" ]; then
    exit 0
fi
fresh=$(mktemp -d build/web-levels.XXXXXX)
trap 'rm -rf "$fresh"' EXIT
"$composer" --out "$fresh/made" --quality "$quality" >/dev/null
mkdir "$fresh/levels"
for file in assets/levels/*; do
    name=$(basename "$file")
    made="$fresh/made/$name"
    if [ ! -e "$made" ]; then
        cp "$file" "$fresh/levels/"
    elif [[ "$name" == *.ogg ]]; then
        cp "$made" "$fresh/levels/"
    elif cmp -s "$made" "$file"; then
        cp "$file" "$fresh/levels/"
    else
        echo "kelno: assets/levels/$name is not what kelno-composer makes of it now; remake the bundled levels (see apps/composer/README.md) before the web build" >&2
        exit 1
    fi
done
rm -rf "$out"
mv "$fresh/levels" "$out"
echo "$stamp" > "$out.made"
before=$(cat assets/levels/*.ogg | wc -c)
after=$(cat "$out"/*.ogg | wc -c)
echo "kelno: the web's songs at Vorbis quality $quality: $((after / 1024)) KiB, from $((before / 1024)) KiB" >&2
