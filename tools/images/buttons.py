"""Round candy buttons and their white icons: level-end buttons, menu and
pause-panel switches, arrows, the play button and the social badges."""
import math

from registry import add, image
from words import _, family, fit
from svgkit import (Doc, esc, circle_path, dark, ellipse_path, f, g, heart_path,
                    light, path, rrect, text)

ORANGE, PURPLE, BLUE, GREEN, TEAL, RED, PINK, GREY = (
    '#ff8a17', '#a646e6', '#2e86f2', '#3fbf3a', '#17b3b0', '#ee2c44',
    '#ff4f93', '#8e98a8')


def button_body(doc, d, box, colour):
    """A candy button of any outline d: soft shadow, dark bezel, glossy
    body. Returns (under, over): the icon goes between them."""
    x, y, w, h = box
    inset = max(1.6, min(w, h) * 0.05)
    body = doc.rad([(0, light(colour, 0.45)), (0.45, colour),
                    (1, dark(colour, 0.25))], cx=0.45, cy=0.3, r=0.8)
    under = [
        path(d, '#20102a', extra='opacity="0.4" transform="translate(0 %s)" '
             'filter="%s"' % (f(h * 0.04), doc.blur(h * 0.035))),
        path(d, dark(colour, 0.5)),
        path(d, body, extra='transform="translate(%s %s) scale(%s %s) '
             'translate(%s %s)"' % (f(x + w / 2), f(y + h / 2),
                                    f(1 - 2 * inset / w),
                                    f(1 - 2 * inset / h),
                                    f(-(x + w / 2)), f(-(y + h / 2)))),
    ]
    cl = doc.clip(d)
    over = [g([
        path(ellipse_path(x + w / 2, y + h * 0.3, w * 0.4, h * 0.24),
             doc.lin([(0, '#ffffff', 0.75), (1, '#ffffff', 0.05)])),
        path(ellipse_path(x + w / 2, y + h * 1.0, w * 0.36, h * 0.14),
             '#ffffff', extra='opacity="0.25" filter="%s"' %
             doc.blur(h * 0.04)),
    ], 'clip-path="%s"' % cl),
        path(d, 'none', dark(colour, 0.6), max(1.0, h * 0.025))]
    return '\n'.join(under), '\n'.join(over)


def with_icon(doc, icon, colour, dy=0.0):
    """White icon with a soft darker drop so it reads on the glossy body."""
    return '\n'.join([
        g(icon, 'fill="%s" stroke="%s" opacity="0.55" transform="translate(0 '
          '%s)" filter="%s"' % (dark(colour, 0.55), dark(colour, 0.55),
                                f(1.2 + dy), doc.blur(0.6))),
        g(icon, 'fill="#ffffff" stroke="#ffffff"')])


def round_button(size, colour, icon_fn):
    doc = Doc(size, size)
    c = size / 2
    r = size / 2 - size * 0.05
    under, over = button_body(doc, circle_path(c, c - size * 0.01, r),
                              (c - r, c - r - size * 0.01, 2 * r, 2 * r),
                              colour)
    # icons are drawn on a 24 x 24 box scaled to the button
    k = size / 40.0
    icon = '<g transform="translate(%s %s) scale(%s)">%s</g>' % (
        f(c), f(c - size * 0.01), f(k), icon_fn())
    doc.add(under, with_icon(doc, icon, colour), over)
    return doc.svg()


# ------------------------------------------------------------------ icons
# Each draws around (0, 0) in a box of about 24 units; fill and stroke come
# from the caller (white, or the shadow colour).

def icon_restart():
    a0, a1 = math.radians(-60), math.radians(235)
    r = 8
    p0 = (r * math.cos(a0), r * math.sin(a0))
    p1 = (r * math.cos(a1), r * math.sin(a1))
    arc = '<path d="M%s %s A%s %s 0 1 1 %s %s" fill="none" stroke-width=' \
          '"3.6" stroke-linecap="round"/>' % (f(p0[0]), f(p0[1]), r, r,
                                             f(p1[0]), f(p1[1]))
    ax, ay = p0
    head = '<path d="M%s %s L%s %s L%s %s Z" stroke-width="1" ' \
           'stroke-linejoin="round"/>' % (
               f(ax + 5.6), f(ay - 2.2), f(ax - 1.6), f(ay - 5.4),
               f(ax - 0.6), f(ay + 3.8))
    return arc + head


def icon_grid():
    out = []
    for i in range(3):
        for j in range(3):
            out.append('<rect x="%s" y="%s" width="5.2" height="5.2" rx="1.3" '
                       'stroke="none"/>' % (f(-9 + i * 6.4), f(-9 + j * 6.4)))
    return ''.join(out)


def icon_house():
    return ('<path d="M0 -10 L11 -0.5 H7.8 V9 H2.6 V3 H-2.6 V9 H-7.8 V-0.5 '
            'H-11 Z" stroke-width="1.4" stroke-linejoin="round"/>')


def icon_arrow_right():
    return ('<path d="M-9 -3.6 H1.5 V-9 L10 0 L1.5 9 V3.6 H-9 Z" '
            'stroke-width="1.6" stroke-linejoin="round"/>')


def icon_arrow_left():
    return '<g transform="scale(-1 1)">%s</g>' % icon_arrow_right()


def icon_play():
    return ('<path d="M-5.5 -9.5 L9.5 0 L-5.5 9.5 Z" stroke-width="3" '
            'stroke-linejoin="round" transform="translate(1 0)"/>')


def icon_gear():
    teeth = 8
    ro, ri, rh = 10.5, 7.6, 3.4
    pts = []
    for i in range(teeth * 4):
        a = math.tau * i / (teeth * 4) - math.pi / 2
        r = ro if i % 4 in (1, 2) else ri
        pts.append((r * math.cos(a), r * math.sin(a)))
    d = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in pts) + ' Z'
    d += ' ' + circle_path(0, 0, rh)
    return ('<path d="%s" fill-rule="evenodd" stroke-width="1" '
            'stroke-linejoin="round"/>' % d)


def icon_x():
    return ('<path d="M-7 -7 L7 7 M7 -7 L-7 7" fill="none" stroke-width="4.2" '
            'stroke-linecap="round"/>')


def icon_speaker(on):
    body = ('<path d="M-10 -3.6 H-5.6 L1 -9 V9 L-5.6 3.6 H-10 Z" '
            'stroke-width="1.6" stroke-linejoin="round"/>')
    if on:
        waves = ('<path d="M4.4 -4.6 Q7.4 0 4.4 4.6 M7.6 -8.2 Q12.6 0 7.6 8.2" '
                 'fill="none" stroke-width="2.2" stroke-linecap="round"/>')
    else:
        waves = ('<path d="M4.6 -4.2 L11.4 4.2 M11.4 -4.2 L4.6 4.2" '
                 'fill="none" stroke-width="2.4" stroke-linecap="round"/>')
    return '<g transform="translate(0.5 0)">%s%s</g>' % (body, waves)


def icon_bulb(on):
    bulb = ('<path d="M0 -10.5 A7.2 7.2 0 0 1 4.4 2.4 Q3.4 3.4 3.4 5 H-3.4 '
            'Q-3.4 3.4 -4.4 2.4 A7.2 7.2 0 0 1 0 -10.5 Z" stroke-width="1" '
            'stroke-linejoin="round"/>'
            '<rect x="-3.6" y="6.2" width="7.2" height="1.8" rx="0.9" '
            'stroke="none"/><rect x="-3" y="9" width="6" height="1.8" '
            'rx="0.9" stroke="none"/>')
    if not on:
        return bulb
    rays = []
    for a in (-150, -110, -70, -30, 10, 170):
        ra = math.radians(a)
        rays.append('M%s %s L%s %s' % (f(10 * math.cos(ra)),
                                       f(-3.5 + 10 * math.sin(ra)),
                                       f(12.8 * math.cos(ra)),
                                       f(-3.5 + 12.8 * math.sin(ra))))
    return bulb + ('<path d="%s" fill="none" stroke-width="1.8" '
                   'stroke-linecap="round"/>' % ' '.join(rays))


def icon_letter(ch, size=26, dy=8.5):
    return ('<text x="0" y="%s" font-family="Roboto Slab" font-weight="bold" '
            'font-size="%s" text-anchor="middle" stroke="none">%s</text>' % (
                f(dy), f(size), ch))


def icon_like():
    return ('<path d="%s" stroke="none" transform="translate(0 -3.2)"/>'
            % heart_path(0, 0, 15, 13.5) +
            '<text x="0" y="10.8" font-family="%s" font-weight="bold" '
            'font-size="%s" text-anchor="middle" stroke="none">%s</text>' % (
                family('Comic Neue'), f(fit(_('Like'), family('Comic Neue'), 7.5, 22)),
                esc(_('Like'))))


# --------------------------------------------------------------- the set

for _name, _size, _col, _fn in [
        ('btnrestart.png', 60, ORANGE, icon_restart),
        ('btnlevel.png', 60, PURPLE, icon_grid),
        ('btnhome.png', 60, BLUE, icon_house),
        ('btnnext.png', 60, GREEN, icon_arrow_right),
        ('homebtn.png', 50, BLUE, icon_house),
        ('resume.png', 60, GREEN, icon_play),
        ('leftarrow.png', 40, ORANGE, icon_arrow_left),
        ('rightarrow.png', 40, ORANGE, icon_arrow_right),
        ('speakon.png', 40, BLUE, lambda: icon_speaker(True)),
        ('speakoff.png', 40, GREY, lambda: icon_speaker(False)),
        ('exit.png', 40, RED, icon_x),
        ('fb.png', 40, '#3b6fd8', lambda: icon_letter('f')),
        ('twit.png', 40, '#28a8e8', lambda: icon_letter('t', 25, 8)),
        ('fblike.png', 40, '#3b6fd8', icon_like)]:
    add(_name, _size, _size, lambda s=_size, c=_col, fn=_fn:
        round_button(s, c, fn))


def light_button(on):
    doc = Doc(40, 40)
    colour = PURPLE if on else GREY
    under, over = button_body(doc, circle_path(20, 19.6, 18),
                              (2, 1.6, 36, 36), colour)
    bulb = '<g transform="translate(20 20.5)">%s</g>' % icon_bulb(on)
    glow = ''
    if on:
        glow = '<circle cx="20" cy="16.5" r="9" fill="%s"/>' % doc.rad(
            [(0, '#fff7b0', 0.95), (1, '#ffe45c', 0)])
    doc.add(under, glow, with_icon(doc, bulb, colour))
    if on:
        # the lit glass is yellow, not white
        doc.add('<g transform="translate(20 20.5)"><path d="M0 -8.7 A5.4 5.4 '
                '0 0 1 3.2 1.4 Q2.4 2.4 2.3 3.4 H-2.3 Q-2.4 2.4 -3.2 1.4 A5.4 '
                '5.4 0 0 1 0 -8.7 Z" fill="#ffe14a"/></g>')
    doc.add(over)
    return doc.svg()


add('lighton.png', 40, 40, lambda: light_button(True))
add('lightoff.png', 40, 40, lambda: light_button(False))


@image('btnsettings.png', 65, 50)
def settings_button():
    doc = Doc(65, 50)
    d = rrect(3, 3, 59, 43, 16)
    under, over = button_body(doc, d, (3, 3, 59, 43), TEAL)
    icon = '<g transform="translate(32.5 24.5) scale(1.25)">%s</g>' % \
        icon_gear()
    doc.add(under, with_icon(doc, icon, TEAL), over)
    return doc.svg()


@image('homebtn2.png', 43, 50)
def house_button():
    # the button is itself house-shaped
    doc = Doc(43, 50)
    d = ('M21.5 2.5 Q23 2.5 24.3 3.6 L39.6 17.4 Q41.2 19 39.8 20.6 '
         'L37.5 22.6 V44 Q37.5 47 34.5 47 H8.5 Q5.5 47 5.5 44 V22.6 '
         'L3.2 20.6 Q1.8 19 3.4 17.4 L18.7 3.6 Q20 2.5 21.5 2.5 Z')
    under, over = button_body(doc, d, (1.8, 2.5, 39.4, 44.5), GREEN)
    # a candy-red roof over the green walls
    roof = ('M21.5 4.6 L38.4 19.2 L36.4 21.4 L21.5 8.6 L6.6 21.4 L4.6 19.2 Z')
    doc.add(under)
    doc.add(path(roof, doc.lin([(0, '#ff6a7a'), (1, '#c8182e')]), '#7a0a18',
                 0.9))
    door = ('<path d="M16.5 43 V33 Q16.5 28 21.5 28 Q26.5 28 26.5 33 V43 Z" '
            'stroke="none"/><circle cx="21.5" cy="18.5" r="3.6" '
            'stroke="none"/>')
    doc.add(with_icon(doc, door, GREEN))
    doc.add('<circle cx="24.3" cy="37" r="0.9" fill="%s"/>' % dark(GREEN,
                                                                   0.3))
    doc.add(path('M21.5 15 V22 M18 18.5 H25', 'none', dark(GREEN, 0.25), 0.8))
    doc.add(over)
    return doc.svg()


@image('playbtn.png', 90, 90)
def play_button():
    # A big lollipop: a candy-striped rim around a glossy pink middle.
    doc = Doc(90, 90)
    c = 45
    doc.add(path(circle_path(c, c + 1.5, 42), '#20102a', extra='opacity='
                 '"0.4" filter="%s"' % doc.blur(2)))
    doc.add(path(circle_path(c, c, 42), '#8a0f42'))
    segs = []
    n = 16
    for i in range(n):
        a0 = math.tau * i / n - math.pi / 2
        a1 = math.tau * (i + 0.5) / n - math.pi / 2
        segs.append('M%s %s L%s %s A40.5 40.5 0 0 1 %s %s Z' % tuple(map(f, (
            c, c, c + 40.5 * math.cos(a0), c + 40.5 * math.sin(a0),
            c + 40.5 * math.cos(a1), c + 40.5 * math.sin(a1)))))
    doc.add(path(circle_path(c, c, 40.5), '#ff4f93'))
    doc.add(path(' '.join(segs), '#ffffff', extra='transform="rotate(8 45 '
                 '45)"'))
    under, over = button_body(doc, circle_path(c, c, 31), (14, 14, 62, 62),
                              PINK)
    icon = '<g transform="translate(46 38) scale(1.25)">%s</g>' % icon_play()
    doc.add(under, with_icon(doc, icon, PINK))
    word, fam = _('Play'), family('Leckerli One')
    script = fam != 'Leckerli One'  # a Noto font, in its bold, for another script
    doc.add(text(45, 66, word, fit(word, fam, 16, 48, bold=script), fam, '#ffffff',
                 '#8a0f42', 3, weight='bold' if script else 'normal'))
    doc.add(over)
    doc.add(path(circle_path(c, c, 40.5), 'none', '#ffffff', 1, 'opacity='
                 '"0.6"'))
    rim_gloss = doc.lin([(0, '#ffffff', 0.6), (0.5, '#ffffff', 0),
                         (1, '#000000', 0.2)])
    doc.add(path(circle_path(c, c, 41) + ' ' + circle_path(c, c, 31.5),
                 rim_gloss, extra='fill-rule="evenodd"'))
    doc.add(path(circle_path(c, c, 42), 'none', '#8a0f42', 1.5))
    return doc.svg()
