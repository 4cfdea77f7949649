#!/usr/bin/env bash
# The browser test of the web build, as ./test runs it: installs what it needs
# (Node, npm, Debian's Chromium, playwright-core from the committed lock),
# builds the page with tools/web-build.sh and plays it in headless Chromium
# against the desktop build in build/release. Bounded in time; everything it
# starts (the page server, the browser) is stopped when it ends, however it ends.
#   tests/web/run.sh [browser-test options]   (see node tests/web/browser-test.mjs --help)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh
kelno_install_node
kelno_install_packages "${KELNO_BROWSER_TEST_PACKAGES[@]}"

tools/web-build.sh

# The page server and the packer on their own, in a second or two.
node --test tests/web/server-test.mjs

# playwright-core exactly as locked; reinstalled only when the lock changed.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.kelno-installed-lock 2>/dev/null; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json tests/web/node_modules/.kelno-installed-lock
fi

# The test stops itself past its own limit; the outer one is for a hung Node.
# It runs in a process group of its own so the trap can end the page server
# with it; the browser, on a pipe to the test, ends when the test does.
limit=${KELNO_BROWSER_TEST_SECONDS:-360}
setsid timeout -k 10 $((limit + 30)) node tests/web/browser-test.mjs --time-limit "$limit" "$@" &
test_pid=$!
trap 'kill -TERM -- -"$test_pid" 2>/dev/null || true' EXIT
wait "$test_pid"
