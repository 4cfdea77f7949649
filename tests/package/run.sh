#!/usr/bin/env bash
# The package as its users take it in, in the ways the README shows:
#   tests/package/run.sh STATIC_PREFIX JOBS
# STATIC_PREFIX is ./test's installed (static) package, at a prefix it was
# not built for. Each way builds and runs the consumer program (no C++
# standard of its own, its own stb, a shared plugin, two components):
# against that package, against a shared build's package moved elsewhere,
# and through add_subdirectory with no GTest, benchmark or CLI11 to find.
# Then the components' answers, the installed kelno command, pkg-config, and
# the libraries' symbols.
set -euo pipefail
cd "$(dirname "$0")/../.."
static_prefix=$1
jobs=$2
work=build/package-checks
rm -rf "$work"
mkdir -p "$work"
stream=assets/levels/neon-steps_melody.stream.json

fail() { echo "kelno package: $*" >&2; exit 1; }
# The examples open windows: as in ./test, CI gets a virtual X server.
display=()
if [ -z "${DISPLAY:-}" ] && [ "${CI:-}" = "true" ]; then
    display=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

# consumer NAME CMAKE-ARGS...: configure, build and run the consumer in $work/NAME.
consumer() {
    local name=$1
    shift
    cmake -S tests/package/consumer -B "$work/$name" -DCMAKE_BUILD_TYPE=Release "$@" >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log" >&2; fail "$name: the consumer does not configure"; }
    cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
        { tail -n 40 "$work/$name.log" >&2; fail "$name: the consumer does not build"; }
    KELNO_DATA_DIR="$work/$name/data" "$work/$name/consumer" "$stream" "$work/$name/out.png" ||
        fail "$name: the consumer failed"
    [ -s "$work/$name/out.png" ] && [ -s "$work/$name/out.png.kelno.png" ] || fail "$name: no PNG written"
}

# Against the installed static package.
consumer static -DCMAKE_PREFIX_PATH="$PWD/$static_prefix"

# A shared build of the libraries alone (no tests, benchmarks or programs),
# installed, moved, and the consumer and the examples built against it.
cmake -S . -B build/shared -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DKELNO_BUILD_TESTS=OFF \
    -DKELNO_BUILD_APPS=OFF -DKELNO_WERROR=ON >"$work/shared-build.log"
cmake --build build/shared -j "$jobs" >>"$work/shared-build.log" 2>&1 ||
    { tail -n 40 "$work/shared-build.log" >&2; fail "the shared build failed"; }
rm -rf build/shared-package
DESTDIR="$PWD/build/shared-package/staged" cmake --install build/shared --prefix /opt/kelno >/dev/null
mv build/shared-package/staged/opt/kelno build/shared-package/moved
shared_prefix=$PWD/build/shared-package/moved
ls "$shared_prefix"/lib/libkelno_platform.so >/dev/null || fail "the shared build installed no shared libraries"
consumer shared -DCMAKE_PREFIX_PATH="$shared_prefix"
ldd "$work/shared/consumer" | grep -q "$shared_prefix/lib/libkelno_platform.so" ||
    fail "the shared consumer does not load the moved package's libkelno_platform.so"
cmake -S examples -B "$work/examples-shared" -DCMAKE_PREFIX_PATH="$shared_prefix" >"$work/examples-shared.log"
cmake --build "$work/examples-shared" -j "$jobs" >>"$work/examples-shared.log" 2>&1 ||
    { tail -n 40 "$work/examples-shared.log" >&2; fail "the examples do not build against the shared package"; }
"${display[@]}" ctest --test-dir "$work/examples-shared" --output-on-failure

# add_subdirectory of the source tree, where GTest, benchmark and CLI11 cannot be found.
consumer subdirectory -DKELNO_SOURCE_DIR="$PWD" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON
for target in kelno_platform_tests kelno kelno-composer; do
    if grep -q "^$target:" <(cmake --build "$work/subdirectory" --target help); then
        fail "add_subdirectory brought kelno's $target into the user's build"
    fi
done

# What find_package answers, case by case:
#   pkg-config folder | required | optional | the kelno-result line it prints | a text of its message
empty_pc=$work/no-pkg-config-modules
mkdir -p "$empty_pc"
while IFS='|' read -r pc_dir ask optional expected message; do
    [ -n "$ask$optional" ] || continue
    pc_env=()
    [ "$pc_dir" = default ] || pc_env=(env PKG_CONFIG_LIBDIR="$empty_pc" PKG_CONFIG_PATH=)
    log=$work/components.log
    "${pc_env[@]}" cmake -S tests/package/components -B "$work/components" -DCMAKE_PREFIX_PATH="$PWD/$static_prefix" \
        -DASK="$ask" -DOPTIONAL="$optional" >"$log" 2>&1 || true
    rm -rf "$work/components"
    grep -qF -- "kelno-result: $expected" "$log" || { cat "$log" >&2; fail "components '$ask' '$optional': not '$expected'"; }
    # CMake wraps the message's lines.
    [ -z "$message" ] || tr -s ' \n' '  ' <"$log" | grep -qF -- "$message" ||
        { cat "$log" >&2; fail "components '$ask': no '$message'"; }
done <<'CASES'
default|streams;save||found=1 streams=TRUE save=TRUE|
default|streams|nosuch|found=1 streams=TRUE nosuch=FALSE|
default|nosuch||found=0 nosuch=FALSE|no component 'nosuch' (the components are platform, assets_installed,
empty|save||found=0 save=FALSE|component 'save' needs sndfile (pkg-config module)
empty|serialization;save_file||found=1 serialization=TRUE save_file=TRUE|
empty|platform_sdl||found=0 platform_sdl=FALSE|'platform_sdl' needs sdl2 (pkg-config module), glesv2 (pkg-config module), sndfile (pkg-config module), not found
CASES

# The installed kelno command, from a copy of the package moved once more:
# its version, and a song of the bundled ones imported as a level of its own.
moved=$work/moved-again
cp -a "$static_prefix" "$moved"
version=$(env -u KELNO_ASSETS_DIR "$moved/bin/kelno" --version)
[[ "$version" =~ ^kelno\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "kelno --version says '$version'"
cp assets/levels/neon-steps.ogg "$work/my-song.ogg"
root=$PWD
(cd / && env -u KELNO_ASSETS_DIR KELNO_DATA_DIR="$root/$work/data" "$root/$moved/bin/kelno" import \
    "$root/$work/my-song.ogg" --levels "$root/$work/levels") >"$work/import.log" 2>&1 ||
    { cat "$work/import.log" >&2; fail "the installed kelno import failed"; }
ls "$work"/levels/*/*.level.json >/dev/null 2>&1 || fail "the installed kelno import wrote no level"
# The game's commands run in the installed kelno-game beside it, the song
# importer's level played headless to its end from the moved copy's own assets.
(cd / && env -u KELNO_ASSETS_DIR KELNO_DATA_DIR="$root/$work/data" "$root/$moved/bin/kelno" run \
    "$(ls "$root/$work"/levels/*/*.level.json | head -n 1)") >"$work/run.log" 2>&1 ||
    { cat "$work/run.log" >&2; fail "the installed kelno run failed"; }
grep -q "^RANK: " "$work/run.log" || { cat "$work/run.log" >&2; fail "the installed kelno run printed no summary"; }

# pkg-config alone: the consumer's program compiled and linked from kelno.pc.
PKG_CONFIG_PATH="$PWD/$static_prefix/lib/pkgconfig" pkg-config --exists kelno || fail "no kelno.pc"
g++ -o "$work/pkg-config-consumer" tests/package/consumer/main.cpp tests/package/consumer/plugin.cpp \
    $(pkg-config --cflags stb) $(PKG_CONFIG_PATH="$PWD/$static_prefix/lib/pkgconfig" pkg-config --cflags --libs kelno) ||
    fail "the consumer does not build from kelno.pc"
KELNO_DATA_DIR="$work/pkg-config-data" "$work/pkg-config-consumer" "$stream" "$work/pkg-config.png" ||
    fail "the consumer built from kelno.pc failed"

# Every installed header compiles on its own with what kelno.pc gives: none
# needs a header that stayed private, or a flag the package does not carry.
pc_flags=$(PKG_CONFIG_PATH="$PWD/$static_prefix/lib/pkgconfig" pkg-config --cflags kelno)
export pc_flags
(cd "$static_prefix/include/kelno" && find . -name '*.h' -printf '%P\n') |
    xargs -P "$jobs" -I{} sh -c 'echo "#include \"{}\"" | g++ -x c++ -fsyntax-only $pc_flags - 2>&1 >/dev/null |
        head -n 5 | grep . && echo "kelno package: the installed {} does not compile alone" >&2 && exit 255 || true' ||
    fail "an installed header does not compile alone (above)"

# The stb code compiled into the libraries is under kelno's names alone.
for library in "$static_prefix"/lib/*.a "$shared_prefix"/lib/*.so; do
    if nm -g --defined-only "$library" 2>/dev/null | awk '{print $3}' | grep -E '^stb'; then
        fail "$library defines the stb symbols above under stb's own names"
    fi
done
echo "kelno package: static, shared, add_subdirectory, components, the kelno command and pkg-config all pass"
