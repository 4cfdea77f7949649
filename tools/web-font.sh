#!/usr/bin/env bash
usage() {
    cat <<'EOF'
Cuts the font the web build ships down to the scripts a player's song names
and the game's texts are written in: Latin (with its extensions and the
combining accents), Greek, Cyrillic, and the punctuation, currency, arrow
and shape signs among them. DejaVu Sans whole is 760 KB (307 KB with
Brotli); the cut is 214 KB (109 KB), and a first load of the page is that
much lighter. Writes apps/web/fonts/DejaVuSans-web.ttf, where it is committed
(the desktop keeps the whole font), with Debian's fonttools.
  tools/web-font.sh
EOF
}
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
source tools/deps.sh
kelno_install_packages python3-fonttools
ranges=U+0020-007E,U+00A0-036F,U+0370-03FF,U+0400-052F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F
ranges=$ranges,U+2190-21FF,U+25A0-25FF,U+2669-266F,U+FFFD
/usr/bin/python3 -m fontTools.subset assets/fonts/DejaVuSans.ttf --unicodes="$ranges" \
    --layout-features='*' --name-IDs='*' --output-file=apps/web/fonts/DejaVuSans-web.ttf 2>/dev/null
cp assets/fonts/DejaVuSans.LICENSE apps/web/fonts/DejaVuSans-web.LICENSE
ls -l apps/web/fonts/DejaVuSans-web.ttf >&2
