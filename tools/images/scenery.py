"""The backdrop (a sunny candy countryside with the windmill's tower), the
windmill's sails that turn on it, and the two ribbon strips."""
import math
import random

from registry import image
from svgkit import (Doc, circle_path, dark, f, g, glossy, light, path,
                    rrect)

BG_W, BG_H = 360, 570
# The sails are centred at (245, 120) on the 320 x 480 screen; the backdrop
# is 360 x 570 centred on it, so on the backdrop the hub sits here:
HUB_X, HUB_Y = 245 + (BG_W - 320) / 2, 120 + (BG_H - 480) / 2


def cloud(doc, cx, cy, s, op=1.0):
    puffs = [(-22, 4, 13), (-8, -6, 17), (10, -9, 19), (26, 0, 14),
             (2, 6, 16), (-16, 9, 10), (20, 9, 11)]
    d = ' '.join(circle_path(cx + x * s, cy + y * s, r * s)
                 for x, y, r in puffs)
    body = doc.lin([(0, '#ffffff'), (0.6, '#fbfcff'), (1, '#d8dff2')],
                   0, cy - 28 * s, 0, cy + 22 * s, user=True)
    return g([path(d, '#8aa6d0', extra='opacity="0.25" transform="translate(0'
                   ' %s)" filter="%s"' % (f(5 * s), doc.blur(4 * s))),
              path(d, body, extra='filter="%s"' % doc.blur(0.9 * s)),
              '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" '
              'opacity="0.8" filter="%s"/>' % (
                  f(cx - 2 * s), f(cy - 12 * s), f(16 * s), f(6 * s),
                  doc.blur(3 * s))],
             'opacity="%s"' % f(op))


def hill(doc, pts, top, bottom, c_top, c_bottom, blur=0.0, shade=True):
    """A hill: a smooth curve through pts (x, y), closed along the bottom."""
    d = 'M%s %s' % (f(pts[0][0]), f(pts[0][1]))
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        mx = (x0 + x1) / 2
        d += ' C%s %s %s %s %s %s' % (f(mx), f(y0), f(mx), f(y1), f(x1),
                                      f(y1))
    d += ' L%s %s L%s %s Z' % (f(pts[-1][0]), f(BG_H + 5), f(pts[0][0]),
                                f(BG_H + 5))
    fill = doc.lin([(0, c_top), (1, c_bottom)], 0, top, 0, bottom, user=True)
    parts = [path(d, fill, extra=('filter="%s"' % doc.blur(blur))
                  if blur else '')]
    if shade:
        # a sunlit rim along the crest
        parts.append(path(d, 'none', light(c_top, 0.45), 3,
                          'opacity="0.55" filter="%s"' % doc.blur(1.5)))
    return '\n'.join(parts)


def lollipop_tree(doc, x, y, s, colour):
    out = [path('M%s %s V%s' % (f(x), f(y), f(y - 30 * s)), 'none',
                '#f4e9d8', 2.6 * s),
           path('M%s %s V%s' % (f(x + 0.6 * s), f(y), f(y - 30 * s)), 'none',
                '#c9b9a0', 0.8 * s)]
    cy = y - 38 * s
    d = circle_path(x, cy, 11 * s)
    swirl = []
    for i in range(3):
        r0 = 10 * s
        swirl.append('M%s %s Q%s %s %s %s' % (
            f(x), f(cy), f(x + r0 * math.cos(i * 2.1)),
            f(cy + r0 * math.sin(i * 2.1) - 4 * s),
            f(x + r0 * math.cos(i * 2.1 + 1.2)),
            f(cy + r0 * math.sin(i * 2.1 + 1.2))))
    inner = path(' '.join(swirl), 'none', '#ffffff', 2.2 * s,
                 'opacity="0.75"')
    out.append(glossy(doc, d, colour, (x - 11 * s, cy - 11 * s, 22 * s,
                                       22 * s), dark(colour, 0.35), 1.0 * s,
                      inner=inner, hl=0.6))
    return '\n'.join(out)


def gumdrop(doc, x, y, s, colour):
    d = ('M%s %s Q%s %s %s %s Q%s %s %s %s Z' % tuple(map(f, (
        x - 9 * s, y, x - 9 * s, y - 15 * s, x, y - 15 * s, x + 9 * s,
        y - 15 * s, x + 9 * s, y))))
    return glossy(doc, d, colour, (x - 9 * s, y - 15 * s, 18 * s, 15 * s),
                  dark(colour, 0.35), 0.8 * s, hl=0.55, sparkle=False)


def round_tree(doc, x, y, s, colour='#5cb84a'):
    trunk = path(rrect(x - 1.6 * s, y - 10 * s, 3.2 * s, 10 * s, 1 * s),
                 '#9a6a3a')
    d = ' '.join(circle_path(x + dx * s, y - (14 + dy) * s, r * s)
                 for dx, dy, r in ((0, 4, 8), (-5, -1, 6), (5, -1, 6.5),
                                   (0, -4, 6)))
    return trunk + g([path(d, colour), path(d, doc.lin(
        [(0, '#ffffff', 0.35), (0.5, '#ffffff', 0), (1, '#003000', 0.25)]))])


def tufts(rnd, n, y0, y1, colour):
    d = []
    for _ in range(n):
        x, y = rnd.uniform(0, BG_W), rnd.uniform(y0, y1)
        d.append('M%s %s l-1.5 -4 M%s %s l0 -5 M%s %s l1.6 -4' % (
            f(x - 1), f(y), f(x), f(y), f(x + 1), f(y)))
    return path(' '.join(d), 'none', colour, 0.9, 'opacity="0.7"')


def tower(doc):
    x, top, base = HUB_X, HUB_Y + 4, HUB_Y + 192
    tw, bw = 17, 31
    body = 'M%s %s L%s %s L%s %s L%s %s Z' % tuple(map(f, (
        x - tw, top, x + tw, top, x + bw, base, x - bw, base)))
    wall = doc.lin([(0, '#fff8ec'), (0.55, '#f1e2c8'), (1, '#c9ab82')],
                   x - bw, 0, x + bw, 0, user=True)
    out = [path(body, '#50402a', extra='opacity="0.25" transform="translate('
                '6 2)" filter="%s"' % doc.blur(4)),
           path(body, wall, '#9c7c56', 1.4)]
    # courses of stone, a balcony, windows and the door
    for yy in range(int(top) + 18, int(base) - 4, 16):
        t = (yy - top) / (base - top)
        hw = tw + (bw - tw) * t
        out.append(path('M%s %s H%s' % (f(x - hw + 1), f(yy), f(x + hw - 1)),
                        'none', '#d8c4a4', 0.9, 'opacity="0.8"'))
    by = top + 62
    t = (by - top) / (base - top)
    hw = tw + (bw - tw) * t + 5
    out.append(path(rrect(x - hw, by, 2 * hw, 5, 2), '#a4633a', '#6a3a1a',
                    1.0))
    for i in range(9):
        px = x - hw + 2 + i * (2 * hw - 4) / 8
        out.append(path('M%s %s V%s' % (f(px), f(by - 7), f(by)), 'none',
                        '#8a4e2a', 1.1))
    out.append(path('M%s %s H%s' % (f(x - hw), f(by - 7), f(x + hw)), 'none',
                    '#8a4e2a', 1.4))
    for wy, ww in ((top + 30, 5.5), (top + 95, 6.5)):
        out.append(path('M%s %s V%s A%s %s 0 0 1 %s %s V%s Z' % tuple(map(f, (
            x - ww, wy + 10, wy, ww, ww, x + ww, wy, wy + 10))),
            '#6fb3e6', '#7a5a3a', 1.2))
        out.append(path('M%s %s V%s M%s %s H%s' % tuple(map(f, (
            x, wy - ww + 1, wy + 10, x - ww, wy + 3, x + ww))), 'none',
            '#7a5a3a', 1.0))
    dw, db = 10, base - 12
    out.append(path('M%s %s V%s A%s %s 0 0 1 %s %s V%s Z' % tuple(map(f, (
        x - dw, db, db - 16, dw, dw, x + dw, db - 16, db))),
        doc.lin([(0, '#c0703a'), (1, '#7a3e18')]), '#5a2a10', 1.2))
    out.append('<circle cx="%s" cy="%s" r="1.2" fill="#ffd23a"/>' % (
        f(x + 5), f(db - 12)))
    # the cap the sails turn on: a candy-red dome
    cap = ('M%s %s Q%s %s %s %s Q%s %s %s %s Z' % tuple(map(f, (
        x - tw - 7, top + 4, x - tw - 4, HUB_Y - 34, x, HUB_Y - 36,
        x + tw + 4, HUB_Y - 34, x + tw + 7, top + 4))))
    out.append(glossy(doc, cap, '#e8384f', (x - tw - 7, HUB_Y - 36,
                                            2 * tw + 14, 40 + 4),
                      '#7a1020', 1.4, hl=0.6))
    out.append(path(rrect(x - tw - 8, top + 1, 2 * tw + 16, 6, 3),
                    '#fff1e0', '#9c7c56', 1.0))
    return '\n'.join(out)


@image('bg2.jpg', BG_W, BG_H)
def backdrop():
    doc = Doc(BG_W, BG_H)
    rnd = random.Random(11)
    sky = doc.lin([(0, '#6fbdf0'), (0.35, '#a6daf7'), (0.55, '#d6effa'),
                   (0.62, '#fff3da')], 0, 0, 0, BG_H, user=True)
    doc.add('<rect width="%d" height="%d" fill="%s"/>' % (BG_W, BG_H, sky))
    # sun and its warm glow, upper left
    sun = doc.rad([(0, '#fffbe6', 1), (0.12, '#fff3b0', 0.95),
                   (0.3, '#ffe9a0', 0.35), (1, '#ffe9a0', 0)],
                  70, 78, 190, user=True)
    doc.add('<rect width="%d" height="%d" fill="%s"/>' % (BG_W, BG_H, sun))
    doc.add('<circle cx="70" cy="78" r="24" fill="#fffdf0" filter="%s"/>'
            % doc.blur(2))
    doc.add(cloud(doc, 150, 62, 1.0), cloud(doc, 60, 200, 1.25),
            cloud(doc, 330, 250, 0.9, 0.95), cloud(doc, 250, 40, 0.6, 0.9))
    # far hills, hazy blue-green
    doc.add(hill(doc, [(-10, 318), (60, 282), (150, 310), (230, 276),
                       (300, 300), (370, 285)], 270, 360, '#a9d8c4',
                 '#9cc9b4', blur=1.5, shade=False))
    doc.add(hill(doc, [(-10, 350), (80, 318), (170, 342), (260, 330),
                       (370, 312)], 310, 420, '#9fd88a', '#86c374', blur=0.8))
    for x, y, sc in ((28, 338, 0.8), (46, 336, 0.65), (118, 334, 0.7),
                     (200, 338, 0.75), (330, 318, 0.7), (345, 322, 0.55)):
        doc.add(round_tree(doc, x, y, sc, '#6cbf55'))
    doc.add(tower(doc))
    # the hill the windmill stands on, and the meadows in front
    doc.add(hill(doc, [(-10, 392), (90, 366), (180, 378), (275, 346),
                       (370, 352)], 340, 480, '#8fd66a', '#6fbf4f'))
    for x, y, s, c in ((40, 380, 0.75, '#ff6fa8'), (120, 376, 0.6, '#ffb52e'),
                       (330, 362, 0.7, '#a66bff')):
        doc.add(lollipop_tree(doc, x, y, s, c))
    doc.add(tufts(rnd, 60, 372, 430, '#5aa63e'))
    doc.add(round_tree(doc, 205, 382, 1.0, '#58b344'),
            round_tree(doc, 95, 378, 0.85, '#5fba49'))
    doc.add(hill(doc, [(-10, 450), (100, 420), (210, 440), (300, 418),
                       (370, 428)], 410, 570, '#a4e07a', '#78c658'))
    # a winding path up towards the windmill
    doc.add(path('M150 575 C170 520 120 480 175 452 C215 432 240 420 262 395 '
                 'C268 388 270 382 276 376 L283 377 C282 386 277 396 272 402 '
                 'C250 430 232 446 200 466 C160 492 210 530 205 575 Z',
                 doc.lin([(0, '#fbe6c2'), (1, '#f0cf9a')]), extra='opacity='
                 '"0.9"'))
    for x, y, s, c in ((30, 455, 0.9, '#ff6f8f'), (70, 470, 0.7, '#ffd23a'),
                       (300, 440, 0.85, '#5fc8ff'), (336, 452, 0.65,
                                                     '#ff8a3a')):
        doc.add(gumdrop(doc, x, y, s, c))
    doc.add(tufts(rnd, 80, 430, 500, '#5aa63e'))
    doc.add(hill(doc, [(-10, 520), (90, 500), (200, 515), (290, 495),
                       (370, 505)], 490, 570, '#b3e98a', '#8fd466'))
    # flowers scattered in the grass
    flowers = []
    for _ in range(90):
        x = rnd.uniform(0, BG_W)
        y = rnd.uniform(400, BG_H)
        c = rnd.choice(['#ffffff', '#ffe15a', '#ff8fbf', '#ffb0d8',
                        '#b8a2ff'])
        flowers.append('<circle cx="%s" cy="%s" r="%s" fill="%s" '
                       'opacity="0.85"/>' % (f(x), f(y), f(rnd.uniform(0.9,
                                                                       1.9)),
                                             c))
    doc.add(g(flowers))
    # soften the whole picture so the board stays the thing to look at
    doc.add('<rect width="%d" height="%d" fill="#fff8f0" opacity="0.14"/>'
            % (BG_W, BG_H))
    vign = doc.rad([(0, '#000', 0), (0.7, '#000', 0), (1, '#30204a', 0.22)],
                   BG_W / 2, BG_H / 2, 340, user=True)
    doc.add('<rect width="%d" height="%d" fill="%s"/>' % (BG_W, BG_H, vign))
    return doc.svg()


@image('windmill.png', 150, 150)
def windmill():
    # Four lattice sails and the hub, centred so the picture turns about its
    # middle. Cloth covers the outer panels, alternately cream and pink.
    doc = Doc(150, 150)
    cx = cy = 75
    sail = []
    r0, r1, w = 13, 71, 19
    n_bars = 8
    # one sail along -y (up), lattice on its right-hand side
    stock = rrect(-2, -r1 - 1, 4, r1 + 1, 1.5)
    panels = []
    for i in range(n_bars):
        y0 = -r0 - (r1 - r0) * i / n_bars
        y1 = -r0 - (r1 - r0) * (i + 1) / n_bars
        if i >= 2:
            c = '#fff6e8' if i % 2 else '#ff8fa8'
            panels.append(path(rrect(2.2, y1 + 0.6, w - 1.4, y0 - y1 - 1.2,
                                     0.8), c, extra='opacity="0.95"'))
    rails = ['M2 %s V%s' % (f(-r0), f(-r1)),
             'M%s %s V%s' % (f(w / 2 + 1.5), f(-r0), f(-r1)),
             'M%s %s V%s' % (f(w + 1.5), f(-r0 - 3), f(-r1))]
    for i in range(n_bars + 1):
        y = -r0 - (r1 - r0) * i / n_bars
        rails.append('M1.5 %s H%s' % (f(y), f(w + 1.8)))
    rail_d = ' '.join(rails)
    sail.append(g(panels))
    sail.append(path(rail_d, 'none', '#5a3414', 2.4))
    sail.append(path(rail_d, 'none', '#b98452', 1.1))
    sail.append(path(stock, doc.lin([(0, '#d29a60'), (1, '#8a5428')], 0, 0, 1,
                                    0), '#4a2a10', 1.0))
    # the furled cloth near the hub
    sail.append(path(rrect(2.5, -r0 - (r1 - r0) * 2 / n_bars, 5,
                           (r1 - r0) * 2 / n_bars, 2.5), '#f2e2c8',
                     '#8a6a48', 0.8))
    one = g(sail)
    blades = []
    for k in range(4):
        blades.append(g(one, 'transform="translate(%s %s) rotate(%s)"' % (
            f(cx), f(cy), f(45 + 90 * k))))
    doc.add(g(blades, 'filter="%s" transform="translate(1.5 2.5)"' %
              doc.shadow(1.5, '#102040', 0.35)))
    doc.add(g('\n'.join(blades)))
    hub = circle_path(cx, cy, 10.5)
    doc.add(glossy(doc, hub, '#e8384f', (cx - 10.5, cy - 10.5, 21, 21),
                   '#6a0c1c', 1.4, hl=0.75))
    doc.add('<circle cx="%s" cy="%s" r="3.4" fill="#fff1d8" stroke="#8a5a2a" '
            'stroke-width="1"/>' % (f(cx), f(cy)))
    return doc.svg()


def _bar(colours, period, name_w=320, h=10):
    doc = Doc(name_w, h)
    n = len(colours)
    stripe_w = period / n
    inner = ''.join('<path d="M%s 0 h%s l%s %s h%s Z" fill="%s"/>' % (
        f(i * stripe_w), f(stripe_w), f(-h), f(h), f(-stripe_w), c)
        for i, c in enumerate(colours))
    # one extra copy to the right covers the slant at the tile's edge
    inner += ''.join('<path d="M%s 0 h%s l%s %s h%s Z" fill="%s"/>' % (
        f(period + i * stripe_w), f(stripe_w), f(-h), f(h), f(-stripe_w), c)
        for i, c in enumerate(colours))
    pat = doc.pattern(period, h, inner)
    doc.add('<rect x="0" y="0.5" width="%s" height="%s" fill="%s"/>' % (
        f(name_w), f(h - 1), pat))
    doc.add('<rect x="0" y="0.5" width="%s" height="%s" fill="%s"/>' % (
        f(name_w), f(h - 1), doc.lin([(0, '#ffffff', 0.7), (0.45, '#ffffff',
                                                           0.15),
                                      (0.55, '#000000', 0.0),
                                      (1, '#000000', 0.25)])))
    doc.add(path('M0 0.9 H%s M0 %s H%s' % (f(name_w), f(h - 0.9), f(name_w)),
                 'none', '#6a1a3a', 1.0, 'opacity="0.6"'))
    return doc.svg()


@image('bar2.png', 320, 10)
def bar2():
    return _bar(['#ff4f7e', '#ffffff'], 10)


@image('bar3.png', 320, 10)
def bar3():
    return _bar(['#ff4f6e', '#ffffff', '#ffb52e', '#ffffff', '#4fcf5a',
                 '#ffffff', '#3f9af2', '#ffffff'], 40)
