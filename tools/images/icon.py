#!/usr/bin/env python3
"""Draws the game's application icon: three glossy candies (a red gumball,
a yellow star and a purple heart) on a rounded sky-blue tile, in the same
look as the candies on the board. Writes the scalable icon and renders it at
the usual desktop sizes.

    icon.py --out DIR [--id APP_ID]

gives DIR/scalable/apps/APP_ID.svg and DIR/NxN/apps/APP_ID.png for every
size in SIZES (the hicolor theme's layout). The output is the same byte for
byte on every run. Needs rsvg-convert (librsvg2-bin).
"""
import sys
sys.dont_write_bytecode = True  # keep the tools folder clean

import argparse
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from svgkit import Doc, dark, f, g, glossy, light, path, rrect  # noqa: E402
import candies  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
# The window's own icon, which the game sets from its assets folder.
WINDOW_ICON = 64
U = 128  # the icon's canvas, in units
APP_ID = 'example.quorvane.Brindlepop'


def tile(doc):
    """The rounded tile behind the candies: a sky gradient with a soft
    lighter glow up top and a thin darker rim, like the game's frames."""
    d = rrect(6, 6, U - 12, U - 12, 24)
    sky = '#4fb6f0'
    body = doc.lin([(0, light(sky, 0.45)), (0.6, sky), (1, dark(sky, 0.25))])
    glow = doc.rad([(0, '#ffffff', 0.55), (1, '#ffffff', 0)],
                   cx=0.5, cy=0.2, r=0.6)
    return '\n'.join([
        path(d, '#10304a', extra='opacity="0.3" transform="translate(0 3)"'
             ' filter="%s"' % doc.blur(3)),
        path(d, body),
        path(d, glow),
        path(d, 'none', dark(sky, 0.45), 3),
    ])


def candy(doc, kind, x, y, scale, turn=0):
    """One of the board's candies (40 units square) placed on the icon."""
    body = candies.candy_body(doc, kind)
    return g(body, 'transform="translate(%s %s) rotate(%s %s %s) scale(%s)"'
             % (f(x), f(y), f(turn), f(20 * scale), f(20 * scale), f(scale)))


def icon_svg():
    doc = Doc(U, U)
    doc.add(tile(doc))
    # The three candies lean into each other, as a run about to pop does.
    doc.add(candy(doc, 'c', 40, 14, 1.2, 8))
    doc.add(candy(doc, 'a', 12, 60, 1.3))
    doc.add(candy(doc, 'f', 64, 60, 1.3, -6))
    return doc.svg()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True)
    ap.add_argument('--id', default=APP_ID)
    ap.add_argument('--window-icon', help='also write the window icon here (a PNG)')
    args = ap.parse_args()
    svg = icon_svg()
    scalable = os.path.join(args.out, 'scalable', 'apps', args.id + '.svg')
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, 'w') as fh:
        fh.write(svg)
    for n in SIZES:
        png = os.path.join(args.out, '%dx%d' % (n, n), 'apps', args.id + '.png')
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(['rsvg-convert', '-w', str(n), '-h', str(n), scalable,
                        '-o', png], check=True)
    if args.window_icon:
        subprocess.run(['rsvg-convert', '-w', str(WINDOW_ICON), '-h', str(WINDOW_ICON), scalable,
                        '-o', args.window_icon], check=True)


if __name__ == '__main__':
    main()
