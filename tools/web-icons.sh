#!/usr/bin/env bash
usage() {
    cat <<'EOF'
Draws the web app's icons with the game's own renderer (`kelno app-icon`,
offscreen) into apps/web/icons/, where they are committed; the web build
ships them with the manifest. Run it again when the icon's picture changes.
  tools/web-icons.sh        (KELNO_COMMAND names a kelno binary to use instead of building one)
EOF
}
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
if [ -n "${KELNO_COMMAND:-}" ]; then
    kelno=$KELNO_COMMAND
else
    source tools/deps.sh
    kelno_install_packages "${KELNO_BUILD_PACKAGES[@]}"
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release -j "$(kelno_jobs)" --target kelno
    kelno=build/release/apps/kelno/kelno
fi
out=apps/web/icons
mkdir -p "$out"
# The sizes the manifest names, and the one a phone's home screen asks the page for by its link.
SDL_VIDEODRIVER=offscreen "$kelno" app-icon --size 192 --out "$out/icon-192.png"
SDL_VIDEODRIVER=offscreen "$kelno" app-icon --size 512 --out "$out/icon-512.png"
SDL_VIDEODRIVER=offscreen "$kelno" app-icon --size 512 --maskable --out "$out/icon-maskable-512.png"
SDL_VIDEODRIVER=offscreen "$kelno" app-icon --size 180 --maskable --out "$out/apple-touch-icon.png"
