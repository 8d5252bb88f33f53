"""The six candy kinds and their special forms, the vacuum candy and the
star candy. Each kind has its own colour and its own silhouette, so the
board reads without colour: a round gumball, a square cushion, a
triangular gumdrop, a leaf, a hexagonal jewel and a heart. (The star shape
belongs to the star candy alone.)"""
import math
import random

from registry import add, image
from svgkit import (Doc, circle_path, dark, f, g, glossy, heart_path, light,
                    ngon_pts, path, rounded_poly, rrect, star_pts, text)

S = 40  # canvas of one candy, in units

KINDS = {
    #     body       outline
    'a': ('#f0263b', '#7a0a1c'),
    'b': ('#ff8a17', '#8a3a00'),
    'c': ('#ffd21a', '#9a5a00'),
    'd': ('#3fc43a', '#11601a'),
    'e': ('#2e86f2', '#0c3a86'),
    'f': ('#a646e6', '#4c137a'),
}


def _rot(pts, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)
            for x, y in pts]


def leaf_path(cx=20, cy=20, half=17.5, wid=11.5, deg=-42):
    # two cubic curves from tip to tip, the leaf's axis turned by deg
    p = [(cx - half, cy), (cx - half * 0.55, cy - wid), (cx + half * 0.5,
                                                         cy - wid * 1.05),
         (cx + half, cy), (cx + half * 0.5, cy + wid * 1.05),
         (cx - half * 0.55, cy + wid), (cx - half, cy)]
    p = _rot(p, cx, cy, deg)
    q = ['%s %s' % (f(x), f(y)) for x, y in p]
    return 'M%s C%s %s %s C%s %s %s Z' % tuple(q)


def shape(kind):
    """(path, box, extra inside the clip, extra drawn under the body)."""
    base, _ = KINDS[kind]
    if kind == 'a':
        return circle_path(20, 20.5, 15), (5, 5.5, 30, 30), '', ''
    if kind == 'b':
        d = rrect(5.5, 5.5, 29, 29, 8.5)
        bevel = path(rrect(9.5, 9.5, 21, 21, 5.5), 'none', light(base, 0.55),
                     1.1, 'opacity="0.7"')
        seam = path(rrect(9.5, 10.3, 21, 21, 5.5), 'none', dark(base, 0.35),
                    0.7, 'opacity="0.45"')
        return d, (5.5, 5.5, 29, 29), seam + bevel, ''
    if kind == 'c':
        # a gumdrop: a triangle with well rounded corners and a lit facet
        pts = ngon_pts(20, 23.2, 19.5, 3)
        return rounded_poly(pts, 5.2), (3.1, 3.7, 33.8, 29.3), \
            path(rounded_poly(ngon_pts(20, 24.2, 9.5, 3), 2.4),
                 light(base, 0.5), extra='opacity="0.55"'), ''
    if kind == 'd':
        d = leaf_path()
        a = math.radians(-42)
        ax = lambda t: (20 + t * math.cos(a), 20 + t * math.sin(a))
        x0, y0 = ax(-13)
        x1, y1 = ax(13)
        veins = ['M%s %s L%s %s' % (f(x0), f(y0), f(x1), f(y1))]
        for t in (-7, 0, 7):
            px, py = ax(t)
            for side in (-1, 1):
                n = math.radians(-42 + side * 90 + side * -40)
                ex, ey = px + 7 * math.cos(n) * 1, py + 7 * math.sin(n)
                veins.append('M%s %s Q%s %s %s %s' % (
                    f(px), f(py), f((px + ex) / 2 + 1), f((py + ey) / 2),
                    f(ex), f(ey)))
        vein = path(' '.join(veins), 'none', light(base, 0.55), 1.0,
                    'opacity="0.75"')
        sx, sy = ax(-17)
        stem = path('M%s %s Q%s %s %s %s' % (f(sx + 1), f(sy - 1), f(sx - 2),
                                             f(sy + 1), f(sx - 1.5),
                                             f(sy + 3.5)),
                    'none', KINDS['d'][1], 2.2)
        return d, (4, 4, 32, 32), vein, stem
    if kind == 'e':
        outer = ngon_pts(20, 20.5, 17, 6)
        d = rounded_poly(outer, 2.4)
        inner = ngon_pts(20, 20.5, 9, 6)
        parts = []
        for i in range(6):
            tri = [outer[i], outer[(i + 1) % 6], inner[(i + 1) % 6], inner[i]]
            shade = ('#ffffff', 0.34) if i in (5, 0) else \
                ('#ffffff', 0.14) if i in (4, 1) else ('#001040', 0.26)
            parts.append(path(rounded_poly(tri, 0.2), shade[0],
                              extra='opacity="%s"' % f(shade[1])))
        parts.append(path(rounded_poly(inner, 0.8), light(base, 0.35),
                          light(base, 0.7), 0.7, 'opacity="0.8"'))
        return d, (5.3, 3.5, 29.4, 34), '\n'.join(parts), ''
    if kind == 'f':
        return heart_path(20, 21, 34, 31), (3, 5.5, 34, 31), '', ''
    raise KeyError(kind)


def candy_body(doc, kind, inner_extra='', hl=0.85):
    base, outline = KINDS[kind]
    d, box, inner, under = shape(kind)
    return under + glossy(doc, d, base, box, outline=outline, sw=1.5,
                          inner=inner + inner_extra, hl=hl)


def stripes(kind):
    """Bold vertical bands for a line candy; the outer ones bow outwards
    a little so they sit on the candy's curve."""
    base, outline = KINDS[kind]
    band = light(base, 0.9)
    # white on yellow needs a warmer edge to read
    edge_c = '#e06a00' if kind == 'c' else dark(base, 0.35)
    out = []
    for x, bow in ((11.2, -1.6), (20, 0), (28.8, 1.6)):
        l, r = x - 2.3, x + 2.3
        d = 'M%s 0 Q%s 20 %s 40 L%s 40 Q%s 20 %s 0 Z' % (
            f(l), f(l + bow * 2), f(l), f(r), f(r + bow * 2), f(r))
        out.append(path(d, band))
        for e in (l, r):
            edge = 'M%s 0 Q%s 20 %s 40' % (f(e), f(e + bow * 2), f(e))
            out.append(path(edge, 'none', edge_c, 0.8, 'opacity="0.5"'))
    return '\n'.join(out)


def plain(kind):
    doc = Doc(S, S)
    doc.add(candy_body(doc, kind))
    return doc.svg()


def line(kind):
    doc = Doc(S, S)
    doc.add(candy_body(doc, kind, stripes(kind)))
    return doc.svg()


def _fan(doc, kind, side):
    """One twisted end of a wrapper: a crinkled fan from the knot outwards,
    its pleats shaded light and dark in turn."""
    base, outline = KINDS[kind]
    kx, ex = 20 + side * 9.5, 20 + side * 17.6
    ys = [8.8, 13.3, 17.8, 22.2, 26.7, 31.2]
    pts = [(ex - side * (0.0 if i in (0, len(ys) - 1) else 0.6), y)
           for i, y in enumerate(ys)]
    d = 'M%s 17.8 L%s %s' % (f(kx), f(pts[0][0]), f(pts[0][1]))
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d += ' Q%s %s %s %s' % (f(x0 - side * 2.2), f((y0 + y1) / 2), f(x1),
                                f(y1))
    d += ' L%s 22.2 Z' % f(kx)
    fill = doc.lin([(0, light(base, 0.5)), (0.45, light(base, 0.1)),
                    (1, dark(base, 0.2))])
    out = [path(d, fill)]
    cl = doc.clip(d)
    folds = []
    for i, ((x0, y0), (x1, y1)) in enumerate(zip(pts, pts[1:])):
        tri = 'M%s 20 L%s %s L%s %s Z' % (f(kx), f(x0 + side), f(y0),
                                           f(x1 + side), f(y1))
        folds.append(path(tri, '#ffffff' if i % 2 else dark(base, 0.5),
                          extra='opacity="%s"' % ('0.28' if i % 2 else
                                                  '0.22')))
    out.append(g(folds, 'clip-path="%s"' % cl))
    out.append(path(d, 'none', outline, 1.1))
    return '\n'.join(out)


def wrapped(kind):
    doc = Doc(S, S)
    base, outline = KINDS[kind]
    doc.add(_fan(doc, kind, -1), _fan(doc, kind, 1))
    doc.add(g(candy_body(doc, kind),
              'transform="translate(20 20) scale(0.74) translate(-20 -20.5)"'))
    # the cellophane over the candy, with its two knots
    film = doc.rad([(0, '#ffffff', 0.0), (0.7, '#ffffff', 0.06),
                    (1, '#ffffff', 0.4)])
    doc.add(path(circle_path(20, 20, 13), film, '#ffffff', 0.7,
                 'stroke-opacity="0.55"'))
    doc.add(path('M12.2 15.5 Q14.5 9.2 21 8.3', 'none', '#ffffff', 1.5,
                 'opacity="0.8"'))
    doc.add(path('M27.5 28 Q26 30.4 23.2 31.4', 'none', '#ffffff', 0.9,
                 'opacity="0.55"'))
    for kx in (10.3, 29.7):
        doc.add('<ellipse cx="%s" cy="20" rx="1.9" ry="3.1" fill="%s" '
                'stroke="%s" stroke-width="0.9"/>' % (f(kx), light(base, 0.25),
                                                       outline))
        doc.add('<ellipse cx="%s" cy="18.7" rx="0.7" ry="1.1" fill="#fff" '
                'opacity="0.85"/>' % f(kx - 0.4))
    return doc.svg()


def mystery(kind):
    doc = Doc(S, S)
    base, outline = KINDS[kind]
    d, box, inner, under = shape(kind)
    doc.add(candy_body(doc, kind, hl=0.6))
    doc.add(path(d, '#f4ecff', extra='opacity="0.42"'))
    doc.add(text(20.5, 32, '?', 30, 'Leckerli One', '#2a1238', None,
                 extra='opacity="0.45" filter="%s"' % doc.blur(1.2)))
    doc.add(text(20, 30.5, '?', 30, 'Leckerli One', '#ffffff', dark(outline,
                                                                     0.1),
                 3.2))
    doc.add(text(20, 30.5, '?', 30, 'Leckerli One', doc.lin(
        [(0, '#ffffff'), (0.6, '#ffffff'), (1, light(base, 0.55))]), None))
    return doc.svg()


for k in 'abcdef':
    add('candy%s.png' % k, S, S, lambda k=k: plain(k))
    add('candy%s1.png' % k, S, S, lambda k=k: line(k))
    add('candy%s2.png' % k, S, S, lambda k=k: wrapped(k))
    add('candy%sm.png' % k, S, S, lambda k=k: mystery(k))


@image('candyz.png', S, S)
def vacuum():
    doc = Doc(S, S)
    rnd = random.Random(7)
    d = circle_path(20, 20.5, 15.5)
    base = '#5a3018'
    colours = ['#ff4f8b', '#ffd92e', '#3fd0ff', '#6be05a', '#ffffff',
               '#ff8a2a', '#b46bff']
    spr = []
    placed = []
    tries = 0
    while len(placed) < 22 and tries < 2000:
        tries += 1
        r = 12.5 * math.sqrt(rnd.random())
        a = rnd.random() * math.tau
        x, y = 20 + r * math.cos(a), 20.5 + r * math.sin(a)
        if any(math.dist((x, y), p) < 4.6 for p in placed):
            continue
        placed.append((x, y))
        ang = rnd.uniform(0, 180)
        c = colours[len(placed) % len(colours)]
        spr.append('<g transform="translate(%s %s) rotate(%s)">'
                   '<rect x="-2.4" y="-0.85" width="4.8" height="1.7" '
                   'rx="0.85" fill="%s" stroke="%s" stroke-width="0.35"/>'
                   '<rect x="-1.8" y="-0.6" width="3" height="0.5" rx="0.25" '
                   'fill="#fff" opacity="0.6"/></g>' % (
                       f(x), f(y), f(ang), c, dark(c, 0.45)))
    doc.add(glossy(doc, d, base, (4.5, 5, 31, 31), outline='#1c0b03', sw=1.5,
                   inner='\n'.join(spr), hl=0.6))
    return doc.svg()


@image('star.png', S, S)
def star_candy():
    doc = Doc(S, S)
    glow = doc.rad([(0, '#fff7c0', 1), (0.5, '#ffe45c', 0.55),
                    (1, '#ffb000', 0)])
    doc.add('<circle cx="20" cy="20.5" r="19.5" fill="%s"/>' % glow)
    pts = star_pts(20, 21.3, 17, 8.2)
    d = rounded_poly(pts, 2.4)
    rainbow = doc.lin([(0, '#ff3b5c'), (0.22, '#ff9a1f'), (0.42, '#ffe02a'),
                       (0.62, '#3fd15a'), (0.8, '#2e8cf2'), (1, '#a646e6')],
                      0, 0, 1, 1)
    doc.add(path(d, '#5a2a00', extra='opacity="0.35" transform="translate(0 '
                 '1.3)" filter="%s"' % doc.blur(0.9)))
    doc.add(path(d, rainbow))
    cl = doc.clip(d)
    shade = doc.rad([(0, '#ffffff', 0.55), (0.5, '#ffffff', 0),
                     (1, '#000000', 0.3)], cx=0.4, cy=0.35, r=0.7)
    doc.add(g([path(d, shade),
               path(d, doc.lin([(0, '#ffffff', 0.85), (1, '#ffffff', 0.05)]),
                    extra='transform="translate(20 5) scale(0.7 0.55) '
                    'translate(-20 -4)"')], 'clip-path="%s"' % cl))
    doc.add(path(d, 'none', '#7a3a00', 1.3))
    doc.add(path(rounded_poly(star_pts(20, 21.3, 7, 3.4), 1), '#ffffff',
                 extra='opacity="0.7"'))
    doc.add('<ellipse cx="13" cy="13.5" rx="2.2" ry="1.3" fill="#fff" '
            'transform="rotate(-35 13 13.5)"/>')
    return doc.svg()
