#!/usr/bin/python3
"""Every text of every catalog, and of the pseudo-language, has each of its
characters in each font its language uses (assets/fonts/languages.json: the
title, text and numbers roles), so nothing the game can show in a language
comes out as a placeholder box. English is checked too, from the template's
texts. Reads the compiled catalogs with Python's gettext and the fonts'
character maps with fontTools (Debian's python3-fonttools). ctest runs it."""
import gettext
import json
import os
import sys

from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
# What the game writes into texts besides the catalog's: digits and the
# punctuation of numbers, times and scores, and the game's name and version.
ALWAYS = "0123456789,.:+-/ Brindlepopv"


def texts(code):
    """The catalog's translations (every plural form), or for English its texts."""
    mo = os.path.join(ASSETS, "locale", "pseudo" if code == "en" else code, "LC_MESSAGES", "brindlepop.mo")
    with open(mo, "rb") as f:
        catalog = gettext.GNUTranslations(f)._catalog
    if code == "en":  # the keys are the English texts (the header's key is ""), a context before a \x04
        keys = [(k[0] if isinstance(k, tuple) else k).split("\x04")[-1] for k in catalog]
        return [k for k in keys if k]
    return [v for k, v in catalog.items() if (k[0] if isinstance(k, tuple) else k)]


def main():
    with open(os.path.join(ASSETS, "fonts", "languages.json")) as f:
        table = json.load(f)
    cmaps = {}
    missing = 0
    for code in sorted(table["languages"]):
        roles = table["languages"][code]
        for role, font in zip(("title", "text", "numbers"), roles):
            if font not in cmaps:
                cmaps[font] = set(TTFont(os.path.join(ASSETS, font), fontNumber=0).getBestCmap())
            lacking = {}
            for text in texts(code) + [ALWAYS, table["names"][code]]:
                for ch in text:
                    if ch not in "\n" and ord(ch) not in cmaps[font]:
                        lacking.setdefault(ch, text)
            for ch, text in sorted(lacking.items()):
                print("%s: %s (%s) lacks %r (U+%04X), in %r" % (code, font, role, ch, ord(ch), text))
            missing += len(lacking)
    if missing:
        print("%d characters without a glyph; run tools/make_fonts.sh after changing a catalog" % missing)
        return 1
    print("every text of %d languages has its glyphs in its fonts" % len(table["languages"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
