"""What sits on the board besides candies: the glassy cell tile and its
flash overlay, crates, icings, nets, ice creams, bees in their hives and
the key with its keyhole."""
import math
import random

from registry import add, image
from svgkit import (Doc, circle_path, dark, ellipse_path, f, g, glossy, light,
                    ngon_pts, path, rounded_poly, rrect)


@image('jelly2.png', 40, 44)
def jelly_tile():
    # Light and glassy: the game tints it darker for each layer of dark pulp,
    # so it must stay near white to take a tint well.
    doc = Doc(40, 44)
    d = rrect(2.5, 2.5, 35, 39, 6.5)
    doc.add(path(d, doc.lin([(0, '#ffffff', 0.74), (0.45, '#f3f6ff', 0.52),
                             (1, '#e2eafb', 0.64)])))
    cl = doc.clip(d)
    doc.add(g([
        path(rrect(5, 4.5, 30, 15, 5), doc.lin([(0, '#ffffff', 0.75),
                                                 (1, '#ffffff', 0)])),
        path('M4 39 Q20 43 36 39', 'none', '#aab8d8', 2.2,
             'opacity="0.5" filter="%s"' % doc.blur(0.8)),
    ], 'clip-path="%s"' % cl))
    doc.add(path(d, 'none', '#ffffff', 1.2, 'opacity="0.95"'))
    doc.add(path(rrect(3.4, 3.4, 33.2, 37.2, 5.8), 'none', '#b9c6e4', 0.5,
                 'opacity="0.6"'))
    return doc.svg()


@image('pulp.png', 40, 40)
def pulp_overlay():
    doc = Doc(40, 40)
    doc.add(path(rrect(2, 2, 36, 36, 6), '#ffffff'))
    return doc.svg()


# ------------------------------------------------------------------ crate

WOOD = '#c98a45'


def _plank(doc, x, y, w, h, c=WOOD):
    d = rrect(x, y, w, h, 1.2)
    return '\n'.join([
        path(d, doc.lin([(0, light(c, 0.22)), (1, dark(c, 0.15))])),
        path('M%s %s H%s' % (f(x + 1), f(y + 0.9), f(x + w - 1)), 'none',
             '#ffffff', 0.6, 'opacity="0.45"'),
        path(d, 'none', '#5a3210', 1.0)])


@image('twirl.png', 40, 40)
def crate():
    doc = Doc(40, 40)
    rnd = random.Random(3)
    out = rrect(3, 3, 34, 34, 3)
    doc.add(path(out, '#3a1e08', extra='opacity="0.4" transform="translate(0 '
                 '1.4)" filter="%s"' % doc.blur(1)))
    # inner boards, darker and grained
    doc.add(path(out, doc.lin([(0, '#b0733a'), (1, '#8a5426')])))
    grain = []
    for y in (11.5, 17.5, 23.5, 29.5):
        grain.append(path('M7 %s H33' % f(y), 'none', '#5e3513', 0.8))
    for _ in range(10):
        y = rnd.uniform(9, 31)
        x = rnd.uniform(8, 24)
        grain.append(path('M%s %s q3 -0.8 6 0' % (f(x), f(y)), 'none',
                          '#6e4019', 0.5, 'opacity="0.7"'))
    doc.add(g(grain))
    # the diagonal brace
    brace = 'M8.5 28.2 L28.2 8.5 L31.5 11.8 L11.8 31.5 Z'
    doc.add(path(brace, doc.lin([(0, light(WOOD, 0.25)), (1, WOOD)], 0, 0, 1,
                                1), '#5a3210', 1.0))
    doc.add(path('M10 28.5 L28.5 10', 'none', '#ffffff', 0.6,
                 'opacity="0.4"'))
    # frame
    doc.add(_plank(doc, 3, 3, 34, 6), _plank(doc, 3, 31, 34, 6),
            _plank(doc, 3, 8, 6, 24), _plank(doc, 31, 8, 6, 24))
    for x, y in ((6, 6), (34, 6), (6, 34), (34, 34)):
        doc.add('<circle cx="%s" cy="%s" r="1.2" fill="#9aa0a8" '
                'stroke="#3a3a40" stroke-width="0.5"/><circle cx="%s" '
                'cy="%s" r="0.45" fill="#fff"/>' % (f(x), f(y), f(x - 0.35),
                                                     f(y - 0.35)))
    doc.add(path(out, 'none', '#4a2608', 1.4))
    return doc.svg()


# ------------------------------------------------------------- ice creams

CONE_D = 'M11.8 21 L28.2 21 L21.3 37 Q20 39 18.7 37 Z'


def _cone(doc):
    fill = doc.lin([(0, '#f2b866'), (1, '#c7802f')], 0, 0, 1, 0)
    cl = doc.clip(CONE_D)
    hatch = []
    for k in range(-6, 8):
        x = 8 + k * 3.6
        hatch.append('M%s 20 l12 18' % f(x))
        hatch.append('M%s 20 l-12 18' % f(x + 14))
    return '\n'.join([
        path(CONE_D, fill),
        g(path(' '.join(hatch), 'none', '#9a5a1c', 0.75, 'opacity="0.75"'),
          'clip-path="%s"' % cl),
        g(path('M13 21 L19.4 36.5', 'none', '#ffffff', 1.1, 'opacity="0.35"'),
          'clip-path="%s"' % cl),
        path(CONE_D, 'none', '#6e3a0c', 1.1)])


def scoop_path(top=3.5, bottom=21.5, l=8.5, r=31.5):
    cx = (l + r) / 2
    w = r - l
    return ('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s '
            'C%s %s %s %s %s %s C%s %s %s %s %s %s '
            'Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z') % tuple(
                map(f, (
                    l + 1.5, bottom - 0.5,
                    l - 1.2, bottom - 1.5, l - 0.8, bottom - 7, l + 1.2,
                    bottom - 9,
                    l + 1.5, top + 3.5, cx - w * 0.25, top, cx, top,
                    cx + w * 0.25, top, r - 1.5, top + 3.5, r - 1.2,
                    bottom - 9,
                    r + 0.8, bottom - 7, r + 1.2, bottom - 1.5, r - 1.5,
                    bottom - 0.5,
                    r - 4.2, bottom + 2.4, cx + w * 0.2, bottom,
                    cx + w * 0.08, bottom + 2.4, cx - w * 0.05, bottom,
                    cx - w * 0.18, bottom + 2.6, cx - w * 0.3, bottom,
                    l + 4.2, bottom + 2.2, l + 1.5, bottom - 0.5)))


def _scoop(doc, colour, outline, extra='', **kw):
    d = scoop_path(**kw)
    return glossy(doc, d, colour, (7.5, kw.get('top', 3.5), 25,
                                   kw.get('bottom', 21.5) - kw.get('top', 3.5)),
                  outline=outline, sw=1.2, inner=extra, hl=0.75)


def _cherry(doc, cx, cy):
    d = circle_path(cx, cy, 3.6)
    return path('M%s %s Q%s %s %s %s' % (f(cx + 0.5), f(cy - 3),
                                         f(cx + 1.5), f(cy - 6.5),
                                         f(cx + 4.5), f(cy - 7.5)),
                'none', '#3c6a18', 1.1) + glossy(
        doc, d, '#e8102e', (cx - 3.6, cy - 3.6, 7.2, 7.2), '#6a0010', 0.9)


def _sprinkles(rnd, n, box, colours):
    x0, y0, x1, y1 = box
    out = []
    for i in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        out.append('<rect x="-1.5" y="-0.5" width="3" height="1" rx="0.5" '
                   'fill="%s" transform="translate(%s %s) rotate(%s)"/>' % (
                       colours[i % len(colours)], f(x), f(y),
                       f(rnd.uniform(0, 180))))
    return '\n'.join(out)


@image('ing1.png', 40, 40)
def ice_strawberry():
    doc = Doc(40, 40)
    doc.add(_cone(doc), _scoop(doc, '#ff7bac', '#9a1d52', top=6))
    doc.add(_cherry(doc, 21, 6.5))
    return doc.svg()


@image('ing2.png', 40, 40)
def ice_chocolate():
    doc = Doc(40, 40)
    rnd = random.Random(12)
    drizzle = path('M9 13 Q12 9 15 13 T21 12 T27 13 T32 12', 'none',
                   '#fff4de', 1.4, 'opacity="0.95"')
    doc.add(_cone(doc), _scoop(doc, '#8c4a26', '#3a1606', drizzle + _sprinkles(
        rnd, 12, (11, 5, 29, 18), ['#ff5fa0', '#ffe04a', '#5fd0ff',
                                   '#7be35a'])))
    return doc.svg()


@image('ing3.png', 40, 40)
def ice_mint():
    doc = Doc(40, 40)
    rnd = random.Random(5)
    chips = []
    for _ in range(9):
        x, y = rnd.uniform(11, 29), rnd.uniform(6, 19)
        chips.append(path(rounded_poly([(x, y - 1.3), (x + 1.5, y + 1),
                                        (x - 1.4, y + 1.1)], 0.4),
                          '#4a2410'))
    doc.add(_cone(doc), _scoop(doc, '#7fe0b0', '#167048', '\n'.join(chips)))
    return doc.svg()


@image('ing4.png', 40, 40)
def ice_swirl():
    # soft-serve: three tiers narrowing to a curl
    doc = Doc(40, 40)
    doc.add(_cone(doc))
    base, outline = '#8ab8ff', '#23428f'
    tiers = [(22, 10, 4.3), (15.8, 7.8, 3.8), (10.2, 5.4, 3.3)]
    for cy, rx, ry in tiers:
        d = ellipse_path(20, cy, rx + 2.6, ry)
        doc.add(glossy(doc, d, base, (20 - rx - 2.6, cy - ry, 2 * rx + 5.2,
                                      2 * ry), outline, 1.1, hl=0.7,
                       sparkle=False))
    tip = 'M16.6 7.8 Q18.6 1.8 23.8 1.6 Q21.2 4.2 23.2 7.2 Z'
    doc.add(path(tip, light(base, 0.2), outline, 1.1))
    doc.add('<ellipse cx="14.5" cy="20" rx="2.2" ry="1" fill="#fff" '
            'opacity="0.9" transform="rotate(-20 14.5 20)"/>')
    doc.add(path('M12.5 25.8 Q20 28.3 27.5 25.8', 'none', dark(base, 0.4), 0.8,
                 'opacity="0.5"'))
    return doc.svg()


# ---------------------------------------------------------------- icings

FROST_D = ('M4.5 24 V10 Q4.5 4.5 10 4.5 H30 Q35.5 4.5 35.5 10 V24 '
           'Q35.5 28.5 33 28.5 Q31 28.5 31 26 Q31 24.8 29.5 24.8 '
           'Q28 24.8 27.8 27 L27.6 31 Q27.3 33.5 25.3 33.5 Q23.2 33.5 '
           '23 31 L22.8 26.5 Q22.5 25 21 25 H17.8 Q16.3 25 16.2 26.6 '
           'Q16 29.6 13.8 29.6 Q11.6 29.6 11.4 27 Q11.2 25.1 9.6 25.1 '
           'Q8.2 25.1 8 27 Q7.7 29.2 6.3 29.2 Q4.5 29.2 4.5 26 Z')


def _cake(doc):
    d = rrect(4, 20, 32, 16.5, 3.2)
    sponge = doc.lin([(0, '#f6cf88'), (1, '#cf924a')])
    crumbs = []
    rnd = random.Random(9)
    for _ in range(16):
        crumbs.append('<circle cx="%s" cy="%s" r="0.45" fill="#a86a2a" '
                      'opacity="0.7"/>' % (f(rnd.uniform(6, 34)),
                                           f(rnd.uniform(27, 35))))
    return '\n'.join([
        path(d, '#3a1e08', extra='opacity="0.35" transform="translate(0 1.3)" '
             'filter="%s"' % doc.blur(0.9)),
        path(d, sponge),
        path('M4.5 30.8 H35.5', 'none', '#e0446c', 2.0),
        path('M4.5 29.7 H35.5', 'none', '#ff8fb0', 0.6, 'opacity="0.8"'),
        '\n'.join(crumbs),
        path(d, 'none', '#7a4716', 1.2)])


def _frosting(doc, extra=''):
    body = doc.lin([(0, '#ffffff'), (0.6, '#f7f8fc'), (1, '#dfe5f0')])
    cl = doc.clip(FROST_D)
    return '\n'.join([
        path(FROST_D, body),
        g([path(rrect(7, 5.5, 26, 7, 3.5), doc.lin([(0, '#ffffff', 1),
                                                     (1, '#ffffff', 0)])),
           path('M4 21.5 Q20 25 36 21.5 V34 H4 Z', '#c6cfe0',
                extra='opacity="0.45"'), extra],
          'clip-path="%s"' % cl),
        path(FROST_D, 'none', '#9aa6bf', 1.1)])


def icing(variant):
    doc = Doc(40, 40)
    rnd = random.Random(20 + variant)
    deco = ''
    if variant == 1:
        deco = _sprinkles(rnd, 16, (7, 7, 33, 20),
                          ['#ff4f8b', '#ffd22e', '#3fc0ff', '#62d84c',
                           '#b46bff', '#ff8a2a'])
    elif variant == 2:
        deco = path('M6 9 L11 16 L15 8 L19.5 16 L24 8 L28.5 16 L33.5 9',
                    'none', '#ff6f9c', 1.7, 'opacity="0.95"')
    elif variant == 3:
        deco = path('M6 14 Q11 10 16 14 T26 14 T35 13', 'none', '#7a3d1a',
                    1.6) + path('M6 18.5 Q11 15 16 18.5 T26 18.5 T35 17.5',
                                'none', '#7a3d1a', 1.2, 'opacity="0.8"')
    doc.add(_cake(doc), _frosting(doc, deco))
    if variant == 2:
        doc.add(_cherry(doc, 27, 8.5))
    return doc.svg()


add('icing.png', 40, 40, lambda: icing(0))
for _v in (1, 2, 3):
    add('icing%d.png' % _v, 40, 40, lambda v=_v: icing(v))


# ------------------------------------------------------------------- net

@image('net.png', 40, 40)
def net():
    doc = Doc(40, 40)
    frame = rrect(3, 3, 34, 34, 5)
    cl = doc.clip(frame)
    lines = []
    knots = []
    step = 11.3
    for k in range(-5, 6):
        c = 20 + k * step
        lines.append('M%s 0 L%s 40' % (f(c - 20), f(c + 20)))
        lines.append('M%s 0 L%s 40' % (f(c + 20), f(c - 20)))
    for i in range(-5, 6):
        for j in range(-5, 6):
            # crossings of the two diagonal families
            x = 20 + (i + j) * step / 2
            y = 20 + (j - i) * step / 2
            if 4 < x < 36 and 4 < y < 36:
                knots.append('<circle cx="%s" cy="%s" r="1.25"/>' % (f(x),
                                                                    f(y)))
    rope = ' '.join(lines)
    doc.add(g([
        path(rope, 'none', '#2a1406', 2.4, 'opacity="0.45" transform="'
             'translate(0.6 1.2)" filter="%s"' % doc.blur(0.7)),
        path(rope, 'none', '#6a3c16', 2.0),
        path(rope, 'none', '#d9a262', 0.9, 'stroke-dasharray="1.6 1.2"'),
        g(knots, 'fill="#b77b3e" stroke="#4f2a0c" stroke-width="0.6"'),
    ], 'clip-path="%s"' % cl))
    doc.add(path(frame, 'none', '#2a1406', 3.4, 'opacity="0.35" transform="'
                 'translate(0.5 1)" filter="%s"' % doc.blur(0.7)))
    doc.add(path(frame, 'none', '#6a3c16', 3.0))
    doc.add(path(frame, 'none', '#e0a868', 1.2, 'stroke-dasharray="2 1.5"'))
    return doc.svg()


# ------------------------------------------------------------------ bees

def bee_face(doc, cx, cy, r):
    """A cheerful bee's head seen from the front."""
    head = circle_path(cx, cy, r)
    stripes = path('M%s %s H%s' % (f(cx - r), f(cy - r * 0.45),
                                   f(cx + r)), 'none', '#2a1a08', r * 0.32)
    out = [
        path('M%s %s Q%s %s %s %s' % (f(cx - r * 0.35), f(cy - r * 0.8),
                                      f(cx - r * 0.6), f(cy - r * 1.6),
                                      f(cx - r * 0.95), f(cy - r * 1.55)),
             'none', '#2a1a08', r * 0.14),
        path('M%s %s Q%s %s %s %s' % (f(cx + r * 0.35), f(cy - r * 0.8),
                                      f(cx + r * 0.6), f(cy - r * 1.6),
                                      f(cx + r * 0.95), f(cy - r * 1.55)),
             'none', '#2a1a08', r * 0.14),
        '<circle cx="%s" cy="%s" r="%s" fill="#2a1a08"/>' % (
            f(cx - r * 0.95), f(cy - r * 1.55), f(r * 0.17)),
        '<circle cx="%s" cy="%s" r="%s" fill="#2a1a08"/>' % (
            f(cx + r * 0.95), f(cy - r * 1.55), f(r * 0.17)),
        glossy(doc, head, '#ffcf1f', (cx - r, cy - r, 2 * r, 2 * r),
               '#6a3a00', r * 0.1, inner=stripes, hl=0.7, sparkle=False)]
    for s in (-1, 1):
        ex = cx + s * r * 0.38
        out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" '
                   'stroke="#2a1a08" stroke-width="%s"/>' % (
                       f(ex), f(cy + r * 0.05), f(r * 0.26), f(r * 0.32),
                       f(r * 0.06)))
        out.append('<circle cx="%s" cy="%s" r="%s" fill="#1a0f04"/>' % (
            f(ex + s * r * 0.04), f(cy + r * 0.12), f(r * 0.17)))
        out.append('<circle cx="%s" cy="%s" r="%s" fill="#fff"/>' % (
            f(ex + s * r * 0.04 - r * 0.06), f(cy + r * 0.04), f(r * 0.065)))
        out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ff6f7f" '
                   'opacity="0.55"/>' % (f(cx + s * r * 0.68),
                                         f(cy + r * 0.45), f(r * 0.17),
                                         f(r * 0.11)))
    out.append(path('M%s %s Q%s %s %s %s' % (
        f(cx - r * 0.22), f(cy + r * 0.55), f(cx), f(cy + r * 0.8),
        f(cx + r * 0.22), f(cy + r * 0.55)), 'none', '#2a1a08', r * 0.09))
    return '\n'.join(out)


HIVE_BASE = '#ffb72a'


def hive(doc, broken):
    """Honeycomb block; broken 0 (sturdy), 1 (cracked), 2 (in pieces)."""
    outer = rounded_poly(ngon_pts(20, 20.5, 18.2, 6), 3)
    cells = []
    r = 4.3
    for q in range(-3, 4):
        for p in range(-3, 4):
            x = 20 + p * r * 1.5
            y = 20.5 + (q + (p % 2) * 0.5) * r * math.sqrt(3)
            if math.dist((x, y), (20, 20.5)) < 17:
                cells.append((x, y))
    honey = []
    for x, y in cells:
        hx = ngon_pts(x, y, r * 0.86, 6, rot=0)
        honey.append(path(rounded_poly(hx, 0.8), doc.lin(
            [(0, '#ffe07a'), (1, '#f29a12')]), '#b86400', 0.7))
        honey.append('<ellipse cx="%s" cy="%s" rx="1.2" ry="0.7" fill="#fff" '
                     'opacity="0.7"/>' % (f(x - 1), f(y - 1.3)))
    inner = '\n'.join(honey)
    body = glossy(doc, outer, HIVE_BASE, (1.8, 2.3, 36.4, 36.4), '#7a3f00',
                  1.5, inner=inner, hl=0.55, sparkle=False)
    if broken == 0:
        return body
    if broken == 1:
        holes = ['M24 2 L27 9 L24 12 L30 16 L38 14 L38 2 Z']
        cracks = ('M3 26 L9 24 L12 28 L16 26 M30 30 L26 27 L27 22 L22 20 '
                  'M10 8 L13 13 L11 16')
    else:
        holes = ['M24 0 L25 10 L21 13 L29 18 L40 16 L40 0 Z',
                 'M0 22 L8 21 L12 27 L9 32 L14 40 L0 40 Z',
                 'M25 40 L26 33 L31 30 L40 31 L40 40 Z',
                 'M0 0 L13 0 L12 6 L6 9 L0 8 Z']
        cracks = 'M30 28 L26 25 L27 21 M12 11 L15 15 L13 18'
    m = doc.mask_raw('<rect width="40" height="44" fill="#fff"/>' + ''.join(
        '<path d="%s" fill="#000"/>' % h for h in holes))
    edges = ''.join(path(h, 'none', '#7a3f00', 1.3) for h in holes)
    cl = doc.clip(outer)
    return '\n'.join([
        g([body, g(edges, 'clip-path="%s"' % cl),
           path(cracks, 'none', '#5a2a00', 1.1)], 'mask="%s"' % m)])


def worm(layers):
    doc = Doc(40, 40)
    if layers == 3:
        doc.add(hive(doc, 0))
        # the bee peeks through a round opening in the middle
        doc.add('<circle cx="20" cy="21" r="7.2" fill="#4a2200" '
                'stroke="#7a3f00" stroke-width="1.2"/>')
        doc.add(g(bee_face(doc, 20, 22.5, 5.8),
                  'clip-path="%s"' % doc.clip(circle_path(20, 21, 6.6))))
    elif layers == 2:
        doc.add(hive(doc, 1))
        doc.add('<circle cx="20" cy="21" r="9" fill="#4a2200" '
                'stroke="#7a3f00" stroke-width="1.2"/>')
        doc.add(g(bee_face(doc, 20, 22, 7.2),
                  'clip-path="%s"' % doc.clip(circle_path(20, 21, 8.4))))
    else:
        doc.add(hive(doc, 2))
        # wings up, the bee halfway out
        for s in (-1, 1):
            doc.add('<ellipse cx="%s" cy="14" rx="4.5" ry="7" fill="#eaf6ff" '
                    'opacity="0.85" stroke="#7aa0c8" stroke-width="0.8" '
                    'transform="rotate(%s %s 14)"/>' % (
                        f(20 + s * 8), f(s * 30), f(20 + s * 8)))
        doc.add(bee_face(doc, 20, 21.5, 8.6))
    return doc.svg()


for _n in (1, 2, 3):
    add('worm%d.png' % _n, 40, 40, lambda n=_n: worm(n))


# -------------------------------------------------------------- key, lock

GOLD = [(0, '#fff6b8'), (0.35, '#ffd23a'), (0.7, '#f0a400'), (1, '#b86a00')]


@image('key.png', 24, 24)
def key():
    doc = Doc(24, 24)
    shape = ('M-9.8 0 A5.2 5.2 0 1 1 0.4 -1.6 H10.6 Q11.6 -1.6 11.6 -0.6 '
             'V0.6 Q11.6 1.6 10.6 1.6 H10.2 V5 Q10.2 5.8 9.4 5.8 H8.6 '
             'Q7.8 5.8 7.8 5 V1.6 H7 V4 Q7 4.8 6.2 4.8 H5.4 Q4.6 4.8 4.6 4 '
             'V1.6 H0.4 A5.2 5.2 0 0 1 -9.8 0 Z '
             'M-7.3 0 A2.1 2.1 0 1 0 -3.1 0 A2.1 2.1 0 1 0 -7.3 0 Z')
    tr = 'translate(12.6 12) rotate(40)'
    fill = doc.lin(GOLD, 0, 0, 1, 1)
    doc.add(path(shape, '#3a2000', extra='fill-rule="evenodd" opacity="0.4" '
                 'transform="translate(0.4 1) %s" filter="%s"' % (
                     tr, doc.blur(0.6))))
    doc.add(path(shape, fill, '#6a3a00', 1.0, 'fill-rule="evenodd" '
                 'transform="%s"' % tr))
    doc.add(path('M-8.6 -2.2 A3.6 3.6 0 0 1 -4 -4.1 M1 -0.8 H10', 'none',
                 '#ffffff', 0.9, 'opacity="0.8" transform="%s"' % tr))
    return doc.svg()


@image('keyhole.png', 40, 40)
def keyhole():
    # A golden frame around the cell with a lock plate in the middle; the
    # star candy stays visible through the frame's window.
    doc = Doc(40, 40)
    ring = rrect(2, 2, 36, 36, 7) + ' ' + rrect(7, 7, 26, 26, 4.5)
    fill = doc.lin(GOLD, 0, 0, 1, 1)
    doc.add(path(ring, '#3a2000', extra='fill-rule="evenodd" opacity="0.4" '
                 'transform="translate(0 1.2)" filter="%s"' % doc.blur(0.9)))
    doc.add(path(ring, fill, '#6a3a00', 1.2, 'fill-rule="evenodd"'))
    doc.add(path(rrect(3.6, 3.4, 32.8, 33, 6), 'none', '#fff8d0', 0.8,
                 'opacity="0.7"'))
    for x, y in ((4.6, 4.6), (35.4, 4.6), (4.6, 35.4), (35.4, 35.4)):
        doc.add('<circle cx="%s" cy="%s" r="1.3" fill="#fff2a0" '
                'stroke="#8a5200" stroke-width="0.6"/>' % (f(x), f(y)))
    plate = circle_path(20, 20, 7.5)
    doc.add(glossy(doc, plate, '#ffc21a', (12.5, 12.5, 15, 15), '#6a3a00',
                   1.1, hl=0.8, sparkle=False))
    doc.add(path('M20 15.3 A2.7 2.7 0 0 1 21.6 20.1 L22.6 25 H17.4 L18.4 '
                 '20.1 A2.7 2.7 0 0 1 20 15.3 Z', '#3a1c00', '#2a1200', 0.5))
    return doc.svg()
