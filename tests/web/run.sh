#!/usr/bin/env bash
# The browser test (tests/web/browser_test.py) as a step of ./run-tests:
# builds the site with tools/build-web and compares headless Chromium's
# screenshots with the native headless game's (build/release/brindlepop).
# Skipped, saying so, where Emscripten or Chromium is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
missing=()
command -v emcc >/dev/null || missing+=("emscripten (emcc)")
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || missing+=("chromium")
if [ ${#missing[@]} -gt 0 ]; then
  list=$(printf '%s and ' "${missing[@]}")
  echo "browser test: SKIPPED: ${list% and } not installed (tools/setup.sh installs them)"
  exit 0
fi
start=$(date +%s)
./tools/build-web >/dev/null
echo "browser test: site built in $(( $(date +%s) - start )) s"
out=build/web/test
rm -rf "$out"
python3 tests/web/browser_test.py build/web/site build/release/brindlepop "$out"
