"""The words that pictures carry, in each of the game's languages.

A picture's drawing function letters it with _("Play") and the like; for the
English pictures that is the text itself, for a language's own pictures
(assets/images/CODE/, see make_images.py --languages) its translation from
the compiled catalog (assets/locale/CODE/, read with Python's gettext). The
extraction script (tools/catalogs.sh) finds these words by _() and N_().
A script the Latin display fonts lack is lettered in a Noto font, and a
translation longer than its English is drawn smaller to fit.
"""
import gettext
import os
import subprocess

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
LANGUAGES = ['de', 'fr', 'es', 'it', 'pt_BR', 'ru', 'ja', 'zh_CN', 'ko']
# The pictures lettered with _(): only these are made per language.
LETTERED = ['playbtn.png', 'fblike.png', 'dezovidadera.png', 'promote_new.png',
            'promote_hot.png', 'promote_sale.png', 'promote_free.png']
NOTO = {'ru': 'Noto Sans', 'ja': 'Noto Sans CJK JP', 'zh_CN': 'Noto Sans CJK SC',
        'ko': 'Noto Sans CJK KR'}
# The Latin fonts that carry Cyrillic; every other one gives way in Russian.
CYRILLIC = ['Roboto Slab']

_code = 'en'
_catalog = None


def use(code):
    """Letters the pictures drawn from now on in `code` ('en': English)."""
    global _code, _catalog
    _code = code
    _catalog = None
    if code != 'en':
        mo = os.path.join(ROOT, 'assets', 'locale', code, 'LC_MESSAGES', 'brindlepop.mo')
        with open(mo, 'rb') as fh:
            _catalog = gettext.GNUTranslations(fh)


def _(text):
    return _catalog.gettext(text) if _catalog else text


def N_(text):
    """Marks a word for the catalogs where it is translated later, by _(word)."""
    return text


def family(latin):
    """The font family to letter in: `latin`, or the Noto font of the script."""
    if _code in NOTO and not (_code == 'ru' and latin in CYRILLIC):
        return NOTO[_code]
    return latin


_widths = {}


def width(s, fam, size, bold=True):
    """How wide `s` is at `size` in family `fam` (fontconfig's file for it)."""
    key = (fam, bold)
    if key not in _widths:
        from fontTools.ttLib import TTFont  # Debian's python3-fonttools
        pattern = fam + (':bold' if bold else '')
        path, index = subprocess.run(['fc-match', '-f', '%{file}\n%{index}', pattern], capture_output=True,
                                     text=True, check=True).stdout.split('\n')
        font = TTFont(path, fontNumber=int(index or 0))
        _widths[key] = (font.getBestCmap(), font['hmtx'].metrics, font['head'].unitsPerEm)
    cmap, metrics, upem = _widths[key]
    return sum(metrics[cmap[ord(c)]][0] if ord(c) in cmap else upem // 2 for c in s) * size / upem


def fit(s, fam, size, room, bold=True):
    """`size`, or less when `s` (a translation) would be wider than `room`.
    English is never resized, so its pictures stay as they were drawn."""
    if _code == 'en':
        return size
    w = width(s, fam, size, bold)
    return size if w <= room else size * room / w
