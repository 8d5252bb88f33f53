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
web_packages=(emscripten nodejs chromium webp)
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
# Another install or an unattended upgrade may hold the package lock: wait
# for it (apt waits for dpkg's lock itself; the lists' lock is waited for
# here, asking again every 10 s for up to ten minutes).
apt_wait() {
  local tries=0 out rc
  while :; do
    out=$("${apt_get[@]}" -o DPkg::Lock::Timeout=600 "$@" 2>&1) && rc=0 || rc=$?
    [ -n "$out" ] && printf '%s\n' "$out"
    if [ $rc -eq 0 ] || ! grep -qi "could not get lock\|unable to acquire\|is another process using it" <<<"$out" \
       || [ $tries -ge 60 ]; then
      return $rc
    fi
    tries=$((tries + 1))
    echo "setup: the package lock is held by another process; waiting" >&2
    sleep 10
  done
}
apt_wait update -qq
apt_wait install -y -qq --no-install-recommends "${missing[@]}"
