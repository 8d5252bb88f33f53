#!/bin/sh
# Regenerates every image of the game into assets/images/ (name.png and
# name@2x.png, bg2.jpg and bg2@2x.jpg). Needs rsvg-convert, ImageMagick and
# the fonts the pictures are lettered in; installs them when run as root.
# Extra arguments go to tools/images/make_images.py (e.g. --only candya
# --sheet /tmp/sheet.png).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

pkgs="librsvg2-bin imagemagick fontconfig fonts-leckerli-one fonts-roboto-slab fonts-comic-neue"
missing=""
for p in $pkgs; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y $missing \
            || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing; }
    else
        echo "make_images: please install:$missing" >&2
        exit 1
    fi
fi

exec python3 "$root/tools/images/make_images.py" --out "$root/assets/images" "$@"
