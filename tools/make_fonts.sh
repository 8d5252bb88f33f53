#!/bin/sh
# Copies the game's three typefaces from Debian packages into assets/fonts/
# under stable names, each with its licence beside it.
#   slab.ttf      stands for "Rockwell"               (titles, big captions)
#   hand.ttf      stands for "Architects Daughter"    (most UI text)
#   condensed.ttf stands for "Gill Sans MT Condensed" (HUD numbers)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/fonts"
mkdir -p "$out"

"$root/tools/setup.sh" fonts-roboto-slab fonts-comic-neue fonts-liberation

# copy NAME SOURCE PACKAGE [COMMON-LICENCE]: the font, its package's copyright
# file and, where that file only points at /usr/share/common-licenses, the
# full licence text too, so the licence travels with the font.
copy() {
    cp "$2" "$out/$1.ttf"
    cp "/usr/share/doc/$3/copyright" "$out/LICENSE-$1.txt"
    if [ $# -ge 4 ]; then
        printf '\n\n----- full text of %s -----\n\n' "$4" >> "$out/LICENSE-$1.txt"
        cat "/usr/share/common-licenses/$4" >> "$out/LICENSE-$1.txt"
    fi
    chmod 644 "$out/$1.ttf" "$out/LICENSE-$1.txt"
}
# Roboto Slab ships as OpenType (CFF outlines); FreeType reads it by content,
# so the .ttf name only keeps the game's paths stable.
copy slab /usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf fonts-roboto-slab Apache-2.0
copy hand /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf fonts-comic-neue
copy condensed /usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf fonts-liberation GPL-2

ver() { dpkg-query -W -f='${Version}' "$1"; }
cat > "$out/README.md" <<MD
# Fonts

The game asks for three font names; each is served by a free font from a
Debian 12 package, copied here by \`tools/make_fonts.sh\`.

| file | stands for | font | Debian package (version) | licence |
| --- | --- | --- | --- | --- |
| slab.ttf | Rockwell | Roboto Slab Bold | fonts-roboto-slab ($(ver fonts-roboto-slab)) | Apache-2.0, LICENSE-slab.txt |
| hand.ttf | Architects Daughter | Comic Neue Bold | fonts-comic-neue ($(ver fonts-comic-neue)) | SIL OFL 1.1, LICENSE-hand.txt |
| condensed.ttf | Gill Sans MT Condensed | Liberation Sans Narrow Bold | fonts-liberation ($(ver fonts-liberation)) | GPL-2 with font exception, LICENSE-condensed.txt |

slab.ttf and hand.ttf hold OpenType (CFF) outlines under a .ttf name; FreeType
(and so SDL2_ttf) opens them by their content.

Each LICENSE file is the package's /usr/share/doc/<package>/copyright.
MD
echo "fonts written to $out"
