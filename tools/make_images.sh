#!/bin/sh
# Regenerates every image of the game into assets/images/ (name.png and
# name@2x.png, bg2.jpg and bg2@2x.jpg), and the application icon into
# desktop/icons/. Needs rsvg-convert, ImageMagick and
# the fonts the pictures are lettered in; installs them when run as root.
# Extra arguments go to tools/images/make_images.py (e.g. --only candya
# --sheet /tmp/sheet.png). Then each language's pictures with words into
# assets/images/CODE/ (from the compiled catalogs; Noto for other scripts).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/setup.sh" librsvg2-bin imagemagick fontconfig fonts-leckerli-one fonts-roboto-slab fonts-comic-neue \
    fonts-noto-core fonts-noto-cjk python3-fonttools

python3 "$root/tools/images/make_images.py" --out "$root/assets/images" "$@"
# Debian's python, for its fonttools (a translation longer than its English is measured to fit).
/usr/bin/python3 "$root/tools/images/make_images.py" --out "$root/assets/images" --languages
# The application icon, scalable and at the desktop's sizes, for installing.
python3 "$root/tools/images/icon.py" --out "$root/desktop/icons" --window-icon "$root/assets/images/appicon.png"
