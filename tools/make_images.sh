#!/bin/sh
# Regenerates every image of the game into assets/images/ (name.png and
# name@2x.png, bg2.jpg and bg2@2x.jpg), and the application icon into
# desktop/icons/. Needs rsvg-convert, ImageMagick and
# the fonts the pictures are lettered in; installs them when run as root.
# Extra arguments go to tools/images/make_images.py (e.g. --only candya
# --sheet /tmp/sheet.png).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/setup.sh" librsvg2-bin imagemagick fontconfig fonts-leckerli-one fonts-roboto-slab fonts-comic-neue

python3 "$root/tools/images/make_images.py" --out "$root/assets/images" "$@"
# The application icon, scalable and at the desktop's sizes, for installing.
python3 "$root/tools/images/icon.py" --out "$root/desktop/icons"
