"""The logo "Brindlepop" in chunky candy letters and the ribbon beneath it
with "Sweet Puzzle Adventure".

Letters are placed one by one (each bounces and tilts a little), so their
advances are read from the font file itself: a tiny TrueType reader takes
the cmap and hmtx tables."""
import struct

from registry import image
from words import _, family, fit
from svgkit import Doc, dark, esc, f, g, light, path, rounded_poly, star_pts

LOGO_FONT = 'Leckerli One'
LOGO_FILE = '/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf'


class Metrics:
    """Advance widths of a TrueType font, in em units."""

    def __init__(self, filename):
        data = open(filename, 'rb').read()
        n = struct.unpack('>H', data[4:6])[0]
        tables = {}
        for i in range(n):
            tag, _, off, ln = struct.unpack('>4sIII',
                                            data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode('latin-1')] = (off, ln)
        head = tables['head'][0]
        self.upem = struct.unpack('>H', data[head + 18:head + 20])[0]
        hhea = tables['hhea'][0]
        nh = struct.unpack('>H', data[hhea + 34:hhea + 36])[0]
        hmtx = tables['hmtx'][0]
        self.adv = [struct.unpack('>H', data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                    for i in range(nh)]
        self.cmap = self._cmap(data, tables['cmap'][0])

    @staticmethod
    def _cmap(data, base):
        n = struct.unpack('>H', data[base + 2:base + 4])[0]
        for i in range(n):
            pid, eid, off = struct.unpack('>HHI', data[base + 4 + 8 * i:
                                                       base + 12 + 8 * i])
            sub = base + off
            if (pid, eid) in ((3, 1), (0, 3)) and struct.unpack(
                    '>H', data[sub:sub + 2])[0] == 4:
                return Metrics._format4(data, sub)
        raise ValueError('no unicode cmap')

    @staticmethod
    def _format4(data, sub):
        segx2 = struct.unpack('>H', data[sub + 6:sub + 8])[0]
        seg = segx2 // 2
        at = sub + 14
        ends = struct.unpack('>%dH' % seg, data[at:at + segx2])
        at += segx2 + 2
        starts = struct.unpack('>%dH' % seg, data[at:at + segx2])
        at += segx2
        deltas = struct.unpack('>%dh' % seg, data[at:at + segx2])
        at += segx2
        ro_at = at
        ros = struct.unpack('>%dH' % seg, data[at:at + segx2])
        out = {}
        for i in range(seg):
            for c in range(starts[i], ends[i] + 1):
                if c == 0xFFFF:
                    continue
                if ros[i] == 0:
                    gid = (c + deltas[i]) & 0xFFFF
                else:
                    p = ro_at + 2 * i + ros[i] + 2 * (c - starts[i])
                    gid = struct.unpack('>H', data[p:p + 2])[0]
                    if gid:
                        gid = (gid + deltas[i]) & 0xFFFF
                out[c] = gid
        return out

    def advance(self, ch):
        gid = self.cmap.get(ord(ch), 0)
        return self.adv[min(gid, len(self.adv) - 1)] / self.upem


CANDY = ['#ff3d6e', '#ff8a17', '#ffcc14', '#40c43a', '#2e8cf2', '#a646e6',
         '#ff4fb0']


def _letters(word, size, cx, baseline, track, colours, tilt, bounce, m):
    widths = [m.advance(c) * size + track for c in word]
    total = sum(widths) - track
    x = cx - total / 2
    out = []
    for i, c in enumerate(word):
        lx = x + widths[i] / 2 - track / 2
        ang = tilt[i % len(tilt)]
        dy = bounce[i % len(bounce)]
        out.append((c, x, baseline + dy, ang, lx, colours[i % len(colours)]))
        x += widths[i]
    return out


def _draw(doc, letters, size, cap):
    """Each letter in five passes so outlines merge: shadow, dark rim,
    white rim, candy fill, gloss."""
    def t(c, x, y, ang, lx, extra):
        return ('<text x="%s" y="%s" font-family="%s" font-size="%s" '
                'transform="rotate(%s %s %s)" %s>%s</text>' % (
                    f(x), f(y), LOGO_FONT, f(size), f(ang), f(lx),
                    f(y - cap / 2), extra, esc(c)))
    sh, rim, white, fill, gloss = [], [], [], [], []
    for c, x, y, ang, lx, col in letters:
        sh.append(t(c, x, y, ang, lx, 'fill="#3a0a30" stroke="#3a0a30" '
                    'stroke-width="%s" stroke-linejoin="round"' % f(
                        size * 0.2)))
        rim.append(t(c, x, y, ang, lx, 'fill="#4a0f3e" stroke="#4a0f3e" '
                     'stroke-width="%s" stroke-linejoin="round"' % f(
                         size * 0.17)))
        white.append(t(c, x, y, ang, lx, 'fill="#ffffff" stroke="#ffffff" '
                       'stroke-width="%s" stroke-linejoin="round"' % f(
                           size * 0.09)))
        grad = doc.lin([(0, light(col, 0.3)), (0.45, col),
                        (1, dark(col, 0.25))], 0, y - cap, 0, y + size * 0.1,
                       user=True)
        fill.append(t(c, x, y, ang, lx, 'fill="%s"' % grad))
        gl = doc.lin([(0, '#ffffff', 0.6), (0.4, '#ffffff', 0.22),
                      (0.44, '#ffffff', 0), (1, '#ffffff', 0)],
                     0, y - cap, 0, y, user=True)
        gloss.append(t(c, x, y, ang, lx, 'fill="%s"' % gl))
    return '\n'.join([
        g(sh, 'opacity="0.45" transform="translate(1.5 3.5)" filter="%s"' %
          doc.blur(2)),
        g(rim), g(white), g(fill), g(gloss)])


def sparkle(x, y, r, op=1.0):
    d = rounded_poly(star_pts(x, y, r, r * 0.32, n=4), r * 0.1)
    return path(d, '#ffffff', '#ffd84a', r * 0.12, 'opacity="%s"' % f(op))


@image('title.png', 200, 146)
def title():
    doc = Doc(200, 146)
    m = Metrics(LOGO_FILE)
    top = _letters('Brindle', 50, 100, 62, -1.5, CANDY,
                   [-6, 4, -3, 5, -4, 3, -5], [0, -2, 1, -3, 0, -2, 1], m)
    bottom = _letters('pop', 66, 104, 118, -1, ['#ff3d8a', '#ff8a17',
                                                '#ff3d8a'],
                      [-8, 5, 8], [0, -4, 1], m)
    # a soft candy-pink glow behind the word
    halo = doc.rad([(0, '#ffffff', 0.85), (0.6, '#ffe3f0', 0.45),
                    (1, '#ffd0e8', 0)])
    doc.add('<ellipse cx="100" cy="80" rx="100" ry="66" fill="%s"/>' % halo)
    doc.add(_draw(doc, top, 50, 36), _draw(doc, bottom, 66, 34))
    doc.add(sparkle(22, 88, 7), sparkle(176, 96, 6), sparkle(184, 16, 5, 0.9),
            sparkle(30, 16, 4, 0.85), sparkle(160, 132, 4, 0.85))
    return doc.svg()


@image('dezovidadera.png', 200, 41)
def subtitle():
    doc = Doc(200, 41)
    main = '#ff4f93'
    # tails behind the band, notched, with the fold's shadow
    for s in (-1, 1):
        x0 = 100 + s * 100
        x1 = 100 + s * 80
        tail = 'M%s 13 L%s 13 L%s 25.5 L%s 38 L%s 38 Z' % tuple(map(f, (
            x1, x0 - s * 1.5, x0 - s * 9, x0 - s * 1.5, x1)))
        doc.add(path(tail, doc.lin([(0, '#e23a7c'), (1, '#b01c58')]),
                     '#6a0c34', 1.2))
        fold = 'M%s 31 L%s 38 L%s 31 Z' % (f(100 + s * 84), f(100 + s * 84),
                                           f(100 + s * 92))
        doc.add(path(fold, '#6a0c34', extra='opacity="0.6"'))
    band = ('M16 6 Q100 1 184 6 L184 31 Q100 26 16 31 Z')
    doc.add(path(band, '#3a0a20', extra='opacity="0.35" transform="'
                 'translate(0 1.6)" filter="%s"' % doc.blur(1.2)))
    doc.add(path(band, doc.lin([(0, light(main, 0.35)), (0.5, main),
                                (1, dark(main, 0.18))]), '#7a0f3c', 1.3))
    doc.add(path('M19 8.6 Q100 3.8 181 8.6 M19 28.4 Q100 23.6 181 28.4',
                 'none', '#ffffff', 0.8, 'stroke-dasharray="2.2 1.6" '
                 'opacity="0.85"'))
    doc.add(path('M20 10 Q100 5.2 180 10 L180 15 Q100 10.5 20 15 Z',
                 '#ffffff', extra='opacity="0.3"'))
    words, fam = _('Sweet Puzzle Adventure'), family('Roboto Slab')
    doc.add('<text x="100" y="21.8" font-family="%s" font-weight='
            '"bold" font-size="%s" text-anchor="middle" fill="#ffffff" '
            'stroke="#7a0f3c" stroke-width="2.6" stroke-linejoin="round" '
            'paint-order="stroke">%s</text>' % (fam, f(fit(words, fam, 12.6, 156)),
                                               esc(words)))
    return doc.svg()
