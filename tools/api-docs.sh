#!/usr/bin/env bash
# Writes the API reference of the installed headers (the public set, as
# `cmake --install` lays them out) with Debian's doxygen, into
# build/api-docs/html/index.html. Not part of ./test: a reference is read by
# people, and doxygen's warnings about a comment's form are not faults.
#   tools/api-docs.sh [OUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
kelno_install_packages doxygen cmake g++ make pkg-config "${KELNO_BUILD_PACKAGES[@]}"
out=${1:-build/api-docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The headers as a user gets them: configure (no programs or tests) and
# install into a scratch prefix, so the reference shows nothing private.
cmake -S . -B build/api-docs-tree -DKELNO_BUILD_TESTS=OFF -DKELNO_BUILD_APPS=OFF >/dev/null
headers=$(mktemp -d "${TMPDIR:-/tmp}/kelno-api-docs-XXXXXX")
trap 'rm -rf "$headers"' EXIT
# Headers need no build: their install component alone lays them out.
cmake --install build/api-docs-tree --prefix "$headers" --component headers >/dev/null
if [ ! -d "$headers/include/kelno" ]; then
    echo "kelno: the headers could not be laid out from build/api-docs-tree" >&2
    exit 1
fi
version=$(sed -n 's/^#define KELNO_VERSION_STRING "\(.*\)"$/\1/p' "$headers/include/kelno/kelno/version.h")

doxygen - >"$out/doxygen.log" 2>&1 <<DOXYFILE
PROJECT_NAME           = kelno
PROJECT_NUMBER         = $version
PROJECT_BRIEF          = "audio-reactive scene components and the engine layer under them"
INPUT                  = $headers/include/kelno $PWD/docs/tutorial.md
USE_MDFILE_AS_MAINPAGE = $PWD/docs/tutorial.md
STRIP_FROM_PATH        = $headers/include/kelno
STRIP_FROM_INC_PATH    = $headers/include/kelno
FILE_PATTERNS          = *.h *.md
RECURSIVE              = YES
EXTRACT_ALL            = YES
EXTRACT_STATIC         = YES
JAVADOC_AUTOBRIEF      = YES
OUTPUT_DIRECTORY       = $out
GENERATE_HTML          = YES
GENERATE_LATEX         = NO
QUIET                  = YES
WARN_IF_UNDOCUMENTED   = NO
HAVE_DOT               = NO
DOXYFILE
echo "kelno: the API reference is $out/html/index.html (doxygen's notes in $out/doxygen.log)"
