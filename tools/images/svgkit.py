"""Small SVG toolkit for the game's art: colours, shape paths and the glossy
candy look that every image shares.

An image is built as a Doc: defs (gradients, clips, filters) plus body text,
all in units of the image's nominal (1x) size. Ids are unique per Doc, so
helpers can be combined freely.
"""
import math


# ---------------------------------------------------------------- colours

def rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    """Blend colour a towards b by t (0 = a, 1 = b)."""
    ra, rb = rgb(a), rgb(b)
    return hexc([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def light(c, t):
    return mix(c, '#ffffff', t)


def dark(c, t):
    return mix(c, '#000000', t)


def f(v):
    """Compact number for SVG attributes."""
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


# ---------------------------------------------------------------- geometry

def pts_path(pts, close=True):
    d = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in pts)
    return d + (' Z' if close else '')


def rounded_poly(pts, r):
    """Closed polygon whose corners are rounded by cutting r units (or at
    most 45% of each edge) either side of every vertex."""
    n = len(pts)
    segs = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        d1 = math.dist(p0, p1)
        d2 = math.dist(p1, p2)
        a = min(r, d1 * 0.45) / d1
        b = min(r, d2 * 0.45) / d2
        s = (p1[0] + (p0[0] - p1[0]) * a, p1[1] + (p0[1] - p1[1]) * a)
        e = (p1[0] + (p2[0] - p1[0]) * b, p1[1] + (p2[1] - p1[1]) * b)
        segs.append((s, p1, e))
    d = 'M%s %s' % (f(segs[0][0][0]), f(segs[0][0][1]))
    for i, (s, c, e) in enumerate(segs):
        if i:
            d += ' L%s %s' % (f(s[0]), f(s[1]))
        d += ' Q%s %s %s %s' % (f(c[0]), f(c[1]), f(e[0]), f(e[1]))
    return d + ' Z'


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def ngon_pts(cx, cy, r, n, rot=-90, sx=1.0, sy=1.0):
    return [(cx + r * sx * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * sy * math.sin(math.radians(rot + i * 360.0 / n)))
            for i in range(n)]


def rrect(x, y, w, h, r):
    """Rounded rectangle as a path (so it can be clipped, stroked, reused)."""
    r = min(r, w / 2, h / 2)
    return ('M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s '
            'A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z') % tuple(map(f, (
                x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r,
                x + w - r, y + h, x + r, r, r, x, y + h - r, y + r, r, r,
                x + r, y)))


def circle_path(cx, cy, r):
    return 'M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z' % tuple(map(f, (
        cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy)))


def ellipse_path(cx, cy, rx, ry):
    return 'M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z' % tuple(map(f, (
        cx - rx, cy, rx, ry, cx + rx, cy, rx, ry, cx - rx, cy)))


def heart_path(cx, cy, w, h):
    """Heart of about w by h centred on (cx, cy)."""
    x0, y0 = cx - w / 2, cy - h / 2
    p = lambda u, v: '%s %s' % (f(x0 + u * w), f(y0 + v * h))
    return ('M' + p(0.5, 0.98) +
            ' C' + p(0.38, 0.86) + ' ' + p(0.0, 0.62) + ' ' + p(0.0, 0.32) +
            ' C' + p(0.0, 0.1) + ' ' + p(0.18, 0.0) + ' ' + p(0.3, 0.0) +
            ' C' + p(0.41, 0.0) + ' ' + p(0.48, 0.07) + ' ' + p(0.5, 0.17) +
            ' C' + p(0.52, 0.07) + ' ' + p(0.59, 0.0) + ' ' + p(0.7, 0.0) +
            ' C' + p(0.82, 0.0) + ' ' + p(1.0, 0.1) + ' ' + p(1.0, 0.32) +
            ' C' + p(1.0, 0.62) + ' ' + p(0.62, 0.86) + ' ' + p(0.5, 0.98) +
            ' Z')


# ---------------------------------------------------------------- document

class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, p='i'):
        self._n += 1
        return '%s%d' % (p, self._n)

    def add(self, *parts):
        self.body.extend(parts)

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" '
                'xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%s" height="%s" viewBox="0 0 %s %s">\n<defs>\n%s\n'
                '</defs>\n%s\n</svg>\n') % (
                    f(self.w), f(self.h), f(self.w), f(self.h),
                    '\n'.join(self.defs), '\n'.join(self.body))

    # -- paint servers
    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, extra=''):
        """Linear gradient; stops are (offset, colour[, opacity])."""
        i = self.uid('g')
        units = ' gradientUnits="userSpaceOnUse"' if user else ''
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" '
                         'y2="%s"%s%s>%s</linearGradient>' % (
                             i, f(x1), f(y1), f(x2), f(y2), units, extra,
                             _stops(stops)))
        return 'url(#%s)' % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None,
            user=False, extra=''):
        i = self.uid('g')
        units = ' gradientUnits="userSpaceOnUse"' if user else ''
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" '
                         'fx="%s" fy="%s"%s%s>%s</radialGradient>' % (
                             i, f(cx), f(cy), f(r), f(fx), f(fy), units,
                             extra, _stops(stops)))
        return 'url(#%s)' % i

    def clip(self, d, transform=''):
        i = self.uid('c')
        tr = ' transform="%s"' % transform if transform else ''
        self.defs.append('<clipPath id="%s"><path d="%s"%s/></clipPath>' % (
            i, d, tr))
        return 'url(#%s)' % i

    def clip_raw(self, inner):
        i = self.uid('c')
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (i, inner))
        return 'url(#%s)' % i

    def mask_raw(self, inner):
        i = self.uid('m')
        self.defs.append('<mask id="%s" maskUnits="userSpaceOnUse" x="0" '
                         'y="0" width="%s" height="%s">%s</mask>' % (
                             i, f(self.w), f(self.h), inner))
        return 'url(#%s)' % i

    def blur(self, sd):
        i = self.uid('b')
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" '
                         'height="200%%"><feGaussianBlur stdDeviation="%s"/>'
                         '</filter>' % (i, f(sd)))
        return 'url(#%s)' % i

    def shadow(self, sd, colour='#000000', op=0.35):
        """Filter drawing the element's silhouette, blurred, in one colour."""
        i = self.uid('s')
        self.defs.append(
            '<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite operator="in" in2="b"/></filter>' % (
                i, f(sd), colour, f(op)))
        return 'url(#%s)' % i

    def pattern(self, w, h, inner, transform=''):
        i = self.uid('p')
        tr = ' patternTransform="%s"' % transform if transform else ''
        self.defs.append('<pattern id="%s" width="%s" height="%s" '
                         'patternUnits="userSpaceOnUse"%s>%s</pattern>' % (
                             i, f(w), f(h), tr, inner))
        return 'url(#%s)' % i


def _stops(stops):
    out = []
    for s in stops:
        op = '' if len(s) < 3 else ' stop-opacity="%s"' % f(s[2])
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (f(s[0]), s[1],
                                                               op))
    return ''.join(out)


def path(d, fill='none', stroke=None, sw=None, extra=''):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" ' \
             'stroke-linecap="round"' % (stroke, f(sw or 1))
    return s + (' ' + extra if extra else '') + '/>'


def g(inner, extra=''):
    if isinstance(inner, (list, tuple)):
        inner = '\n'.join(inner)
    return '<g %s>%s</g>' % (extra, inner)


# ---------------------------------------------------------------- the look

def drop_shadow(doc, d, dy=1.5, sd=1.2, op=0.35, colour='#2a0a20'):
    return path(d, colour, extra='opacity="%s" transform="translate(0 %s)" '
                'filter="%s"' % (f(op), f(dy), doc.blur(sd)))


def glossy(doc, d, base, box, outline=None, sw=1.4, hl=0.85, inner=None,
           shadow=True, gloss_d=None, gloss_scale=(0.78, 0.62), rim=True,
           sparkle=True):
    """The shared candy look: soft shadow, a radial body lit from the upper
    left, darker lower edge, a bright gloss cap and a small sparkle, all
    clipped to the shape d. box = (x, y, w, h) of the shape; inner is extra
    SVG drawn inside the clip before the gloss (stripes, facets...). The
    gloss cap is the shape itself shrunk towards its top edge unless
    gloss_d gives another path."""
    x, y, w, h = box
    cx = x + w / 2
    outline = outline or dark(base, 0.55)
    out = []
    if shadow:
        out.append(drop_shadow(doc, d, dy=max(1.0, h * 0.05), sd=h * 0.04))
    body = doc.rad([(0, light(base, 0.55)), (0.35, light(base, 0.12)),
                    (0.75, base), (1, dark(base, 0.3))],
                   cx=0.38, cy=0.32, r=0.75, fx=0.33, fy=0.25)
    out.append(path(d, body))
    cl = doc.clip(d)
    ins = []
    if inner:
        ins.append(inner)
    # darker lower edge and a faint reflected light along the bottom
    ins.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (
        f(x - 2), f(y - 2), f(w + 4), f(h + 4),
        doc.lin([(0, '#000', 0), (0.55, '#000', 0),
                 (1, dark(base, 0.7), 0.45)])))
    if rim:
        ins.append(path(ellipse_path(cx, y + h * 1.02, w * 0.34, h * 0.13),
                        '#ffffff', extra='opacity="0.3" filter="%s"' %
                        doc.blur(h * 0.04)))
    glossfill = doc.lin([(0, '#ffffff', hl), (0.5, '#ffffff', hl * 0.45),
                         (1, '#ffffff', 0.02)])
    if gloss_d is None:
        sx, sy = gloss_scale
        ins.append(path(d, glossfill, extra=(
            'transform="translate(%s %s) scale(%s %s) translate(%s %s)"' % (
                f(cx), f(y + h * 0.05), f(sx), f(sy), f(-cx), f(-y)))))
    else:
        ins.append(path(gloss_d, glossfill))
    out.append(g(ins, 'clip-path="%s"' % cl))
    out.append(path(d, 'none', outline, sw))
    if sparkle:
        sx_, sy_ = x + w * 0.28, y + h * 0.22
        out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" '
                   'opacity="0.95" transform="rotate(-35 %s %s)"/>' % (
                       f(sx_), f(sy_), f(w * 0.075), f(h * 0.045), f(sx_),
                       f(sy_)))
    return '\n'.join(out)


def text(x, y, s, size, family, fill='#fff', stroke=None, sw=0,
         anchor='middle', weight='normal', extra=''):
    st = ''
    if stroke:
        st = (' stroke="%s" stroke-width="%s" stroke-linejoin="round" '
              'paint-order="stroke"' % (stroke, f(sw)))
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" '
            'font-weight="%s" text-anchor="%s" fill="%s"%s %s>%s</text>' % (
                f(x), f(y), family, f(size), weight, anchor, fill, st, extra,
                esc(s)))


def esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
