#!/bin/sh
# Regenerates the eighteen how-to-play pages (inspage1.jpg .. inspage18.jpg
# and their @2x copies) into assets/images/ from headless shots of the game
# itself, so it builds the game first. The pages hold no words (the game
# letters them in the player's language); those whose shots show the game's
# own words are made again for each language, into assets/images/CODE/. Needs ImageMagick;
# installs it when run as root. Extra arguments go to
# tools/howto/make_howto_pages.py (e.g. --only 5, --lang de).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/setup.sh" imagemagick python3
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j2 --target brindlepop

exec python3 "$root/tools/howto/make_howto_pages.py" --game "$root/build/release/brindlepop" --out "$root/assets/images" "$@"
