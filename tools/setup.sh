#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need,
# only those that are missing. Uses apt-get as root, sudo otherwise.
# With --web, also what the browser build and its test need. With package
# names as arguments, installs those packages instead (the asset generators use this).
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev
  desktop-file-utils appstream
  python3
  gettext python3-fonttools
)
# The browser build and its test; only ./run-tests and tools/build-web ask for
# these (`setup.sh --web`), so ./play never installs a browser.
web_packages=(emscripten nodejs chromium)
if [ "${1:-}" = "--web" ]; then
  packages+=("${web_packages[@]}")
  shift
fi
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null; then
  apt_get=(sudo apt-get)
else
  echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
