# Sourced by ./test and ./play: installs the Debian packages the build needs,
# touching apt only when something is missing so a warm machine starts at once.
kelno_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "kelno: missing packages ${missing[*]} and no sudo to install them" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "kelno: installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# The packages every build needs; later features add theirs here.
KELNO_BUILD_PACKAGES=(
    cmake g++ make pkg-config
    libglm-dev nlohmann-json3-dev libfmt-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsndfile1-dev libkissfft-dev libaubio-dev
    libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libstb-dev fonts-dejavu-core
    libimgui-dev libicu-dev
    xvfb xauth
    clang libclang-rt-14-dev
)

# What ./test needs beyond the build: a sound server for the sound device's
# tests (started privately, with a null output) and its client library. A
# desktop whose sound already runs on PipeWire keeps it: installing a second
# server there would fight the first at the next login, so the sound-server
# tests skip instead.
KELNO_TEST_PACKAGES=(pulseaudio-utils libpulse-dev)
if ! dpkg-query -W -f='${Status}' pipewire-pulse 2>/dev/null | grep -q 'install ok installed'; then
    KELNO_TEST_PACKAGES+=(pulseaudio)
fi

# KELNO_JOBS caps the build's parallel jobs on a machine shared by several builds.
kelno_jobs() {
    if [ -n "${KELNO_JOBS:-}" ]; then echo "$KELNO_JOBS"; return; fi
    nproc 2>/dev/null || echo 2
}

# Node runs the page's local server and the browser test. Installed from Debian
# only when missing: a machine that already has its own Node (with npm) keeps it,
# since Debian's npm package would replace that Node.
kelno_install_node() {
    if command -v node >/dev/null && command -v npm >/dev/null; then return 0; fi
    kelno_install_packages nodejs npm
}

# The browser test drives Debian's own Chromium headless; nothing downloads a browser.
KELNO_BROWSER_TEST_PACKAGES=(chromium)

# The web build: Debian's emscripten (its compiler runs on Debian's Node, and
# its system libraries come prebuilt) and the header-only libraries the game
# uses, taken from the host's packages.
KELNO_WEB_PACKAGES=(
    emscripten nodejs cmake make
    libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev libkissfft-dev
)
