"""Particles and flying things: the star burst of a special, the sparkle,
the spark, the smoke puff, and the bee that flies off (with its shadow)."""
import math
import random

from registry import image
from svgkit import (Doc, circle_path, dark, ellipse_path, f, g, glossy, light,
                    path, rounded_poly, star_pts)


BURST = ['#ff3b5c', '#ff9a1f', '#ffe02a', '#46d35a', '#2e8cf2', '#b45bf0',
         '#ff5fc8']


def small_star(doc, cx, cy, r, colour, rot=-90):
    d = rounded_poly(star_pts(cx, cy, r, r * 0.48, rot=rot), r * 0.16)
    fill = doc.rad([(0, light(colour, 0.75)), (0.5, colour),
                    (1, dark(colour, 0.2))], cx=0.4, cy=0.35, r=0.7)
    return path(d, fill, '#ffffff', max(0.5, r * 0.13))


@image('colored_stars.png', 64, 64)
def colored_stars():
    doc = Doc(64, 64)
    rnd = random.Random(4)
    glow = doc.rad([(0, '#ffffff', 0.95), (0.25, '#fff4b0', 0.6),
                    (1, '#ffcf40', 0)])
    doc.add('<circle cx="32" cy="32" r="30" fill="%s"/>' % glow)
    n = 11
    for i in range(n):
        a = math.tau * i / n + rnd.uniform(-0.15, 0.15)
        rr = rnd.uniform(17, 25)
        size = rnd.uniform(3.6, 6.2)
        doc.add(small_star(doc, 32 + rr * math.cos(a), 32 + rr * math.sin(a),
                           size, BURST[i % len(BURST)],
                           rot=math.degrees(a)))
    for i in range(6):
        a = math.tau * (i + 0.5) / 6
        doc.add(small_star(doc, 32 + 10 * math.cos(a), 32 + 10 * math.sin(a),
                           3.2, BURST[(i * 3) % len(BURST)],
                           rot=math.degrees(a)))
    for i in range(14):
        a = rnd.uniform(0, math.tau)
        rr = rnd.uniform(8, 29)
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="#fff" opacity="0.9"/>'
                % (f(32 + rr * math.cos(a)), f(32 + rr * math.sin(a)),
                   f(rnd.uniform(0.5, 1.1))))
    doc.add(small_star(doc, 32, 32, 6.5, '#fff5a0'))
    return doc.svg()


@image('snow.png', 32, 32)
def snow():
    doc = Doc(32, 32)
    glow = doc.rad([(0, '#ffffff', 1), (0.3, '#ffffff', 0.55),
                    (1, '#ffffff', 0)])
    doc.add('<circle cx="16" cy="16" r="15.5" fill="%s"/>' % glow)
    arms = []
    for i in range(6):
        a = math.radians(i * 60 - 90)
        ex, ey = 16 + 12 * math.cos(a), 16 + 12 * math.sin(a)
        arms.append('M16 16 L%s %s' % (f(ex), f(ey)))
        for t, ln in ((0.5, 3.4), (0.75, 2.4)):
            px, py = 16 + 12 * t * math.cos(a), 16 + 12 * t * math.sin(a)
            for s in (-1, 1):
                b = a + s * math.radians(45)
                arms.append('M%s %s L%s %s' % (f(px), f(py),
                                               f(px + ln * math.cos(b)),
                                               f(py + ln * math.sin(b))))
    d = ' '.join(arms)
    doc.add(path(d, 'none', '#bfe0ff', 2.4, 'opacity="0.7"'))
    doc.add(path(d, 'none', '#ffffff', 1.2))
    doc.add('<circle cx="16" cy="16" r="2.2" fill="#ffffff"/>')
    return doc.svg()


@image('spark.png', 32, 32)
def spark():
    doc = Doc(32, 32)
    glow = doc.rad([(0, '#ffffff', 1), (0.2, '#fff6a8', 0.8),
                    (0.55, '#ffb020', 0.25), (1, '#ff8000', 0)])
    doc.add('<circle cx="16" cy="16" r="15.5" fill="%s"/>' % glow)
    ray = ('M16 0.8 Q17.2 14.8 31.2 16 Q17.2 17.2 16 31.2 Q14.8 17.2 0.8 16 '
           'Q14.8 14.8 16 0.8 Z')
    doc.add(path(ray, '#ffe66a', extra='opacity="0.9"'))
    doc.add(path(ray, '#ffffff', extra='transform="translate(16 16) '
                 'scale(0.62) translate(-16 -16)"'))
    doc.add(path(ray, '#ffffff', extra='opacity="0.8" transform="'
                 'translate(16 16) rotate(45) scale(0.45) translate(-16 -16)"'))
    doc.add('<circle cx="16" cy="16" r="2.6" fill="#ffffff"/>')
    return doc.svg()


@image('smoke.png', 48, 48)
def smoke():
    doc = Doc(48, 48)
    blobs = [(17, 29, 10), (29, 28, 11.5), (24, 18, 10.5), (13, 20, 7.5),
             (35, 19, 7.5), (24, 35, 8)]
    d = ' '.join(circle_path(x, y, r) for x, y, r in blobs)
    body = doc.rad([(0, '#ffffff'), (0.55, '#e4e6ea'), (1, '#a8adb6')],
                   cx=0.42, cy=0.35, r=0.7)
    doc.add(g([path(d, body, extra='fill-rule="nonzero"')],
              'opacity="0.82" filter="%s"' % doc.blur(1.3)))
    for x, y, r in ((21, 15, 4.2), (14, 18, 2.8), (31, 22, 3.2)):
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="#fff" opacity="0.6" '
                'filter="%s"/>' % (f(x), f(y), f(r), doc.blur(1.4)))
    return doc.svg()


# ------------------------------------------------------- the flying bee

def _wings():
    # (cx, cy, rx, ry, angle): two big fore wings, two small hind wings
    return [(10.5, 14.5, 9, 5.2, -28), (29.5, 14.5, 9, 5.2, 28),
            (11.5, 22.5, 6.2, 3.8, 22), (28.5, 22.5, 6.2, 3.8, -22)]


def _bee_silhouette():
    parts = []
    for cx, cy, rx, ry, a in _wings():
        parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" '
                     'transform="rotate(%s %s %s)"/>' % tuple(map(f, (
                         cx, cy, rx, ry, a, cx, cy))))
    parts.append('<ellipse cx="20" cy="25.5" rx="7.4" ry="9.8"/>')
    parts.append('<circle cx="20" cy="15" r="5.6"/>')
    parts.append('<circle cx="20" cy="8.4" r="5.4"/>')
    return ''.join(parts)


@image('scarabfly.png', 40, 40)
def flying_bee():
    # Seen from above, head up, wings spread; the same bee as in the hives.
    doc = Doc(40, 40)
    wing = doc.lin([(0, '#ffffff', 0.95), (1, '#cfe8ff', 0.65)])
    for cx, cy, rx, ry, a in _wings():
        tr = 'transform="rotate(%s %s %s)"' % (f(a), f(cx), f(cy))
        doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" '
                'stroke="#6f95c0" stroke-width="0.8" %s/>' % (
                    f(cx), f(cy), f(rx), f(ry), wing, tr))
        doc.add(path('M%s %s H%s' % (f(cx - rx * 0.7), f(cy), f(cx + rx * 0.7)),
                     'none', '#9fbfe0', 0.5, tr))
    # abdomen with stripes and a tiny sting
    doc.add(path('M20 37.8 L18.6 34 H21.4 Z', '#2a1a08'))
    ab = ellipse_path(20, 25.5, 7.4, 9.8)
    stripes = ''.join('<rect x="10" y="%s" width="20" height="2.6" '
                      'fill="#2a1a08"/>' % f(y) for y in (21.5, 26.6, 31.6))
    doc.add(glossy(doc, ab, '#ffcf1f', (12.6, 15.7, 14.8, 19.6), '#5a3000',
                   1.1, inner=stripes, hl=0.7))
    thorax = circle_path(20, 15, 5.6)
    doc.add(glossy(doc, thorax, '#6a4220', (14.4, 9.4, 11.2, 11.2), '#2a1406',
                   1.0, hl=0.5, sparkle=False))
    # head, seen from above: eyes at the front, antennae curling forward
    for s in (-1, 1):
        doc.add(path('M%s 5 Q%s 0.8 %s 1.2' % (f(20 + s * 1.6), f(20 + s * 3),
                                              f(20 + s * 5.6)),
                     'none', '#2a1a08', 0.9))
        doc.add('<circle cx="%s" cy="1.4" r="0.9" fill="#2a1a08"/>' % f(
            20 + s * 5.6))
    head = circle_path(20, 8.4, 5.4)
    doc.add(glossy(doc, head, '#ffcf1f', (14.6, 3, 10.8, 10.8), '#5a3000', 1.0,
                   hl=0.6, sparkle=False))
    for s in (-1, 1):
        doc.add('<ellipse cx="%s" cy="6.6" rx="1.8" ry="2.2" fill="#fff" '
                'stroke="#2a1a08" stroke-width="0.5"/><circle cx="%s" '
                'cy="6" r="1.1" fill="#1a0f04"/><circle cx="%s" cy="5.6" '
                'r="0.4" fill="#fff"/>' % (f(20 + s * 2.2), f(20 + s * 2.3),
                                           f(20 + s * 2.3 - 0.3)))
    doc.add(path('M18.6 10.6 Q20 11.8 21.4 10.6', 'none', '#2a1a08', 0.6))
    return doc.svg()


@image('scarabshadow.png', 40, 40)
def bee_shadow():
    doc = Doc(40, 40)
    doc.add(g(_bee_silhouette(), 'fill="#1a1020" opacity="0.55" filter="%s"'
              % doc.blur(1.6)))
    return doc.svg()
