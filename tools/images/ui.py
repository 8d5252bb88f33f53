"""Panels and frames of the menus and the heads-up display, the promotion
card's frame and ribbons, the heart, and the maker's bee mascot.

Several of these are tinted by the game (the level buttons' frame, the
mode boxes' frame, the yellow HUD boxes), so they are drawn in whites and
neutral greys that take a tint well."""
import math

from registry import add, image
from words import N_, _, family, fit
from svgkit import (Doc, circle_path, dark, ellipse_path, f, g, glossy,
                    heart_path, ngon_pts, path, rounded_poly, rrect,
                    star_pts, text)
from board import bee_face


def stripes_fill(doc, a='#ff4f86', b='#ffffff', period=7, angle=-45):
    half = period / 2
    inner = ('<rect width="%s" height="%s" fill="%s"/><rect width="%s" '
             'height="%s" fill="%s"/>' % (f(period), f(period), b, f(half),
                                          f(period), a))
    return doc.pattern(period, period, inner, 'rotate(%s)' % f(angle))


def candy_ring(doc, outer, inner, stripe_a='#ff4f86', edge='#8a1040'):
    """A frame of candy stripes between two outlines, glossy on top."""
    ring = outer + ' ' + inner
    out = [path(ring, '#20102a', extra='fill-rule="evenodd" opacity="0.35" '
                'transform="translate(0 1.2)" filter="%s"' % doc.blur(1)),
           path(ring, stripes_fill(doc, stripe_a), extra='fill-rule="evenodd"'),
           path(ring, doc.lin([(0, '#ffffff', 0.6), (0.45, '#ffffff', 0.1),
                               (0.55, '#000000', 0), (1, '#000000', 0.25)]),
                extra='fill-rule="evenodd"'),
           path(outer, 'none', edge, 1.1),
           path(inner, 'none', edge, 0.9)]
    return '\n'.join(out)


def white_frame(doc, outer, inner, box):
    """A white glossy frame with a clear window (the game tints it)."""
    x, y, w, h = box
    ring = outer + ' ' + inner
    return '\n'.join([
        path(ring, '#202030', extra='fill-rule="evenodd" opacity="0.35" '
             'transform="translate(0 1.2)" filter="%s"' % doc.blur(1.1)),
        path(ring, doc.lin([(0, '#ffffff'), (0.5, '#f4f4f6'),
                            (1, '#c8ccd4')], 0, y, 0, y + h, user=True),
             extra='fill-rule="evenodd"'),
        path(inner, doc.lin([(0, '#ffffff', 0.35), (0.45, '#ffffff', 0.08),
                             (0.5, '#ffffff', 0), (1, '#ffffff', 0)])),
        path(outer, 'none', '#8a8e9a', 1.0),
        path(inner, 'none', '#9aa0ac', 0.9),
        path(outer, 'none', '#ffffff', 0.7, 'transform="translate(0 0.9)" '
             'opacity="0.8"')])


@image('hudbox.png', 72, 30)
def hudbox():
    doc = Doc(72, 30)
    d = rrect(1.5, 1.5, 69, 27, 9)
    doc.add(path(d, doc.lin([(0, '#5a4a6a', 0.82), (1, '#2a2036', 0.88)])))
    doc.add(path(rrect(4, 3, 64, 11, 6), doc.lin([(0, '#ffffff', 0.32),
                                                   (1, '#ffffff', 0.04)])))
    doc.add(path(d, 'none', '#ffffff', 0.8, 'opacity="0.4"'))
    return doc.svg()


@image('hudborder2.png', 76, 34)
def hudborder():
    doc = Doc(76, 34)
    doc.add(candy_ring(doc, rrect(0.8, 0.8, 74.4, 32.4, 11),
                       rrect(3.8, 3.8, 68.4, 26.4, 8.4)))
    return doc.svg()


@image('whitebox.png', 65, 65)
def whitebox():
    doc = Doc(65, 65)
    doc.add(white_frame(doc, rrect(1.5, 1.5, 62, 62, 12),
                        rrect(7.5, 7.5, 50, 50, 6), (1.5, 1.5, 62, 62)))
    for x, y in ((5, 5), (60, 5), (5, 60), (60, 60)):
        doc.add('<circle cx="%s" cy="%s" r="1.3" fill="#ffffff" '
                'stroke="#aab0bc" stroke-width="0.5"/>' % (f(x), f(y)))
    return doc.svg()


@image('bigwhitebox.png', 160, 45)
def bigwhitebox():
    doc = Doc(160, 45)
    doc.add(white_frame(doc, rrect(1.2, 1.2, 157.6, 42.6, 10),
                        rrect(5.5, 5.5, 149, 34, 5), (1.2, 1.2, 157.6, 42.6)))
    return doc.svg()


@image('promoteframe.png', 176, 91)
def promoteframe():
    doc = Doc(176, 91)
    doc.add(candy_ring(doc, rrect(1.2, 1.2, 173.6, 88.6, 11),
                       rrect(7, 7, 162, 77, 5)))
    doc.add(path(rrect(7, 7, 162, 77, 5), 'none', '#ffd23a', 1.4))
    cols = ['#ff3d6e', '#ff8a17', '#ffcc14', '#40c43a', '#2e8cf2', '#a646e6']
    for i, (x, y) in enumerate(((6, 6), (170, 6), (6, 85), (170, 85))):
        c = cols[i * 2 % 6]
        doc.add(glossy(doc, circle_path(x, y, 4.6), c, (x - 4.6, y - 4.6,
                                                        9.2, 9.2),
                       dark(c, 0.5), 0.9, hl=0.8))
    return doc.svg()


def promo_ribbon(word, colour):
    # a round seal with a zigzag edge, tilted, its word in white
    doc = Doc(58, 58)
    pts = star_pts(29, 29, 26, 22.5, n=18)
    seal = rounded_poly(pts, 1.2)
    doc.add(glossy(doc, seal, colour, (3, 3, 52, 52), dark(colour, 0.5), 1.3,
                   hl=0.55, sparkle=False))
    doc.add(path(circle_path(29, 29, 18.5), 'none', '#ffffff', 1.1,
                 'stroke-dasharray="2 1.6" opacity="0.85"'))
    fam = family('Roboto Slab')
    size = 15 if len(word) <= 3 else 12.5
    size = fit(word, fam, size, 36)
    doc.add(g(text(29, 29 + size * 0.36, word, size, fam, '#ffffff',
                   dark(colour, 0.55), 2.6, weight='bold'),
              'transform="rotate(-14 29 29)"'))
    return doc.svg()


# The ribbon's word: the promotion names it (new, hot, sale, free); shown in capitals.
for _w, _word, _c in (('new', N_('new'), '#3fbf3a'), ('hot', N_('hot'), '#ee2c44'),
                      ('sale', N_('sale'), '#ff8a17'), ('free', N_('free'), '#2e86f2')):
    add('promote_%s.png' % _w, 58, 58,
        lambda w=_word, c=_c: promo_ribbon(_(w).upper(), c))


@image('lock.png', 24, 24)
def lock():
    """The mark on a locked level box: a small golden padlock with a
    silver shackle and a dark keyhole."""
    doc = Doc(24, 24)
    shackle = 'M7.5 12 V8.2 A4.5 4.5 0 0 1 16.5 8.2 V12'
    doc.add(path(shackle, 'none', '#4a3d18', 4.4))
    doc.add(path(shackle, 'none', '#e8e4d8', 2.4))
    body = rrect(4, 10.5, 16, 12, 3)
    doc.add(glossy(doc, body, '#ffc233', (4, 10.5, 16, 12), '#7a5200', 1.2, sparkle=False))
    hole = circle_path(12, 15.2, 1.9) + ' M11.1 16 L12.9 16 L13.4 19.4 L10.6 19.4 Z'
    doc.add(path(hole, '#4f3300'))
    return doc.svg()


@image('heart.png', 30, 30)
def heart():
    doc = Doc(30, 30)
    d = heart_path(15, 15.5, 26, 24)
    doc.add(glossy(doc, d, '#ff3d6e', (2, 3.5, 26, 24), '#7a0a28', 1.3))
    return doc.svg()


@image('quorvane2.png', 120, 120)
def mascot():
    """The maker's badge: a cheerful bee waving from a honey-gold medal."""
    doc = Doc(120, 120)
    medal = circle_path(60, 60, 55)
    comb = []
    r = 9
    for q in range(-5, 6):
        for p in range(-5, 6):
            x = 60 + p * r * 1.5
            y = 60 + (q + (p % 2) * 0.5) * r * math.sqrt(3)
            comb.append(rounded_poly(ngon_pts(x, y, r * 0.9, 6, rot=0), 1.5))
    inner = path(' '.join(comb), 'none', '#ffffff', 1.4, 'opacity="0.35"')
    doc.add(glossy(doc, medal, '#ffb52a', (5, 5, 110, 110), '#7a3f00', 2.4,
                   inner=inner, hl=0.5, sparkle=False))
    doc.add(path(circle_path(60, 60, 49), 'none', '#fff1c0', 1.6,
                 'stroke-dasharray="4 3" opacity="0.9"'))
    # wings behind the body
    wing = doc.lin([(0, '#ffffff', 0.95), (1, '#cfe8ff', 0.8)])
    for s in (-1, 1):
        doc.add('<ellipse cx="%s" cy="56" rx="13" ry="18" fill="%s" '
                'stroke="#6f95c0" stroke-width="1.2" transform="rotate(%s %s '
                '56)"/>' % (f(60 + s * 20), wing, f(s * 35), f(60 + s * 20)))
    # body with stripes, arms (one waving)
    body = ellipse_path(60, 80, 19, 21)
    stripes = ''.join('<rect x="38" y="%s" width="44" height="6" '
                      'fill="#2a1a08"/>' % f(y) for y in (74, 86))
    doc.add(path('M60 104 L56.5 98 H63.5 Z', '#2a1a08'))
    doc.add(glossy(doc, body, '#ffcf1f', (41, 59, 38, 42), '#5a3000', 1.8,
                   inner=stripes, hl=0.6, sparkle=False))
    doc.add(path('M42 78 Q33 80 31 88', 'none', '#2a1a08', 3.2))
    doc.add(path('M78 74 Q88 66 89 55', 'none', '#2a1a08', 3.2))
    doc.add('<circle cx="89.5" cy="53" r="3.6" fill="#2a1a08"/>'
            '<circle cx="31" cy="89" r="3.2" fill="#2a1a08"/>')
    doc.add(bee_face(doc, 60, 47, 17))
    return doc.svg()
