#!/bin/sh
# Copies the game's three typefaces from Debian packages into assets/fonts/
# under stable names, each with its licence beside it.
#   slab.ttf      stands for "Rockwell"               (titles, big captions)
#   hand.ttf      stands for "Architects Daughter"    (most UI text)
#   condensed.ttf stands for "Gill Sans MT Condensed" (HUD numbers)
# Then the fonts of the languages those do not cover, from Debian's Noto
# packages, each cut by fonttools' subsetter (Debian's python3-fonttools) down to the characters its language's
# catalog (po/CODE/brindlepop.po) uses, with printable ASCII and Latin-1:
#   text-ru.otf                  Noto Sans Bold, the text role in Russian
#                                (the slab and condensed fonts carry Cyrillic)
#   title-ja/zh_CN/ko.otf        Noto Serif CJK Bold (JP, SC, KR), the title role
#   text-ja/zh_CN/ko.otf         Noto Sans CJK Bold (JP, SC, KR), text and numbers
# Run it again after the catalogs change (the tests name a missing glyph).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/fonts"
mkdir -p "$out"

"$root/tools/setup.sh" fonts-roboto-slab fonts-comic-neue fonts-liberation fonts-noto-core fonts-noto-cjk python3-fonttools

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

# subset NAME SOURCE FACE CODE PACKAGE: SOURCE's face FACE (in a collection)
# cut to what language CODE shows (its catalog, and its name in the
# language choice), as NAME.otf, with the package's licence.
subset() {
    /usr/bin/python3 -m fontTools.subset "$2" --font-number="$3" --output-file="$out/$1.otf" \
        --text-file="$root/po/$4/brindlepop.po" --unicodes='U+0020-007E,U+00A0-00FF,U+2026' \
        --text="$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["names"][sys.argv[2]])' \
                  "$out/languages.json" "$4")" \
        --layout-features='*' --name-IDs='*' --notdef-outline --no-hinting
    cp "/usr/share/doc/$5/copyright" "$out/LICENSE-$1.txt"
    chmod 644 "$out/$1.otf" "$out/LICENSE-$1.txt"
}
noto=/usr/share/fonts/truetype/noto
cjk=/usr/share/fonts/opentype/noto
subset text-ru "$noto/NotoSans-Bold.ttf" 0 ru fonts-noto-core
for entry in ja:0 zh_CN:2 ko:1; do
    code=${entry%%:*} face=${entry#*:}
    subset "title-$code" "$cjk/NotoSerifCJK-Bold.ttc" "$face" "$code" fonts-noto-cjk
    subset "text-$code" "$cjk/NotoSansCJK-Bold.ttc" "$face" "$code" fonts-noto-cjk
done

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

Where a language's script is not in those fonts, the same roles are served
by Noto fonts, each cut down to the characters its language's catalog uses
(printable ASCII and Latin-1 too) with fonttools' pyftsubset:

| file | role | language | font | Debian package (version) | licence |
| --- | --- | --- | --- | --- | --- |
| text-ru.otf | text | Russian | Noto Sans Bold | fonts-noto-core ($(ver fonts-noto-core)) | SIL OFL 1.1, LICENSE-text-ru.txt |
| title-ja.otf | title | Japanese | Noto Serif CJK JP Bold | fonts-noto-cjk ($(ver fonts-noto-cjk)) | SIL OFL 1.1, LICENSE-title-ja.txt |
| text-ja.otf | text, numbers | Japanese | Noto Sans CJK JP Bold | fonts-noto-cjk | SIL OFL 1.1, LICENSE-text-ja.txt |
| title-zh_CN.otf | title | Simplified Chinese | Noto Serif CJK SC Bold | fonts-noto-cjk | SIL OFL 1.1, LICENSE-title-zh_CN.txt |
| text-zh_CN.otf | text, numbers | Simplified Chinese | Noto Sans CJK SC Bold | fonts-noto-cjk | SIL OFL 1.1, LICENSE-text-zh_CN.txt |
| title-ko.otf | title | Korean | Noto Serif CJK KR Bold | fonts-noto-cjk | SIL OFL 1.1, LICENSE-title-ko.txt |
| text-ko.otf | text, numbers | Korean | Noto Sans CJK KR Bold | fonts-noto-cjk | SIL OFL 1.1, LICENSE-text-ko.txt |

Russian keeps slab.ttf and condensed.ttf, which carry Cyrillic. languages.json
says which files serve each language's three roles; the game reads it, and
\`tools/check_glyphs.py\` (in ctest) checks that every character of every
catalog has a glyph in them. The subsets
are committed, so building needs neither fonttools nor the Noto packages;
\`tools/make_fonts.sh\` makes them again after the catalogs change.

Each LICENSE file is the package's /usr/share/doc/<package>/copyright.
MD
echo "fonts written to $out"
