#!/usr/bin/env python3
"""Draws every image of the game as SVG and renders it with rsvg-convert at
its nominal size (name.png) and at double size (name@2x.png) into
assets/images/. JPEG images are rendered to PNG first and converted with
ImageMagick.

    make_images.py [--out DIR] [--only NAME ...] [--svg DIR] [--sheet FILE] [--languages]

--only limits the run to the named images (shell patterns allowed), --svg
keeps the SVG sources in DIR, --sheet writes a contact sheet of the 1x
images to FILE for a quick look. --languages makes the pictures with words
(words.LETTERED) again for each language, from its compiled catalog, into
DIR/CODE/, the folder the game takes a language's pictures from.
"""
import sys
sys.dont_write_bytecode = True  # keep the tools folder clean

import argparse
import concurrent.futures
import fnmatch
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import registry  # noqa: E402
import candies  # noqa: E402,F401  (each module registers its images)
import board  # noqa: E402,F401
import effects  # noqa: E402,F401
import scenery  # noqa: E402,F401
import title  # noqa: E402,F401
import ui  # noqa: E402,F401
import buttons  # noqa: E402,F401
import words  # noqa: E402

FONTS = ['Leckerli One', 'Roboto Slab', 'Comic Neue']
JPEG_QUALITY = '88'


def find_convert():
    # The real ImageMagick binary; a stand-in named convert may sit earlier
    # on PATH, so prefer Debian's own.
    for c in ('/usr/bin/convert', shutil.which('convert')):
        if c and os.path.exists(c):
            out = subprocess.run([c, '-version'], capture_output=True,
                                 text=True).stdout
            if 'ImageMagick' in out:
                return c
    return None


def check_fonts():
    have = subprocess.run(['fc-list', ':', 'family'], capture_output=True,
                          text=True).stdout
    missing = [f for f in FONTS if f not in have]
    if missing:
        sys.exit('make_images: fonts not installed: %s (run '
                 'tools/make_images.sh)' % ', '.join(missing))


def render(svg_text, w, h, dest, tmp, convert):
    base = os.path.join(tmp, os.path.basename(dest))
    src = base + '.svg'
    with open(src, 'w') as fh:
        fh.write(svg_text)
    png = dest if dest.endswith('.png') else base + '.png'
    subprocess.run(['rsvg-convert', '-w', str(w), '-h', str(h), src, '-o',
                    png], check=True)
    if dest.endswith('.jpg'):
        subprocess.run([convert, png, '-background', 'white', '-flatten',
                        '-strip', '-sampling-factor', '4:2:0', '-quality',
                        JPEG_QUALITY, '-interlace', 'none', dest],
                       check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(HERE, '..', '..', 'assets',
                                                  'images'))
    ap.add_argument('--only', nargs='*')
    ap.add_argument('--svg')
    ap.add_argument('--sheet')
    ap.add_argument('--languages', action='store_true')
    a = ap.parse_args()
    if a.languages:
        return lettered(os.path.abspath(a.out))

    check_fonts()
    convert = find_convert()
    todo = [im for im in registry.IMAGES
            if not a.only or any(fnmatch.fnmatch(im[0], p) or
                                 fnmatch.fnmatch(im[0].rsplit('.', 1)[0], p)
                                 for p in a.only)]
    names = [im[0] for im in registry.IMAGES]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        sys.exit('make_images: images registered twice: %s' % sorted(dup))
    if any(im[0].endswith('.jpg') for im in todo) and not convert:
        sys.exit('make_images: ImageMagick convert is needed for JPEG')
    out = os.path.abspath(a.out)
    os.makedirs(out, exist_ok=True)
    if a.svg:
        os.makedirs(a.svg, exist_ok=True)

    jobs = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, w, h, fn in todo:
            svg_text = fn()
            stem, ext = name.rsplit('.', 1)
            if a.svg:
                with open(os.path.join(a.svg, stem + '.svg'), 'w') as fh:
                    fh.write(svg_text)
            for scale, suffix in ((1, ''), (2, '@2x')):
                jobs.append((svg_text, w * scale, h * scale,
                             os.path.join(out, '%s%s.%s' % (stem, suffix,
                                                            ext))))
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as ex:
            futs = [ex.submit(render, s, w, h, d, tmp, convert)
                    for s, w, h, d in jobs]
            for fu in futs:
                fu.result()
    print('make_images: %d images (%d files) in %s' % (len(todo), len(jobs),
                                                        out))
    if a.sheet:
        contact_sheet(todo, out, a.sheet)


def lettered(out):
    """Each language's pictures with words, into out/CODE/."""
    check_fonts()
    todo = [im for im in registry.IMAGES if im[0] in words.LETTERED]
    count = 0
    with tempfile.TemporaryDirectory() as tmp:
        for code in words.LANGUAGES:
            words.use(code)
            dest = os.path.join(out, code)
            shutil.rmtree(dest, ignore_errors=True)
            os.makedirs(dest)
            ltmp = os.path.join(tmp, code)
            os.makedirs(ltmp)
            jobs = []
            for name, w, h, fn in todo:
                stem, ext = name.rsplit('.', 1)
                svg_text = fn()
                for scale, suffix in ((1, ''), (2, '@2x')):
                    jobs.append((svg_text, w * scale, h * scale,
                                 os.path.join(dest, '%s%s.%s' % (stem, suffix, ext))))
            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as ex:
                for fu in [ex.submit(render, s, w, h, d, ltmp, None)
                           for s, w, h, d in jobs]:
                    fu.result()
            count += len(jobs)
    words.use('en')
    print('make_images: %d pictures with words in %d languages under %s' % (
        count, len(words.LANGUAGES), out))


def contact_sheet(todo, out, dest):
    """The @2x images side by side on a grey-blue ground, labelled."""
    montage = '/usr/bin/montage'
    if not os.path.exists(montage):
        print('make_images: no montage, no contact sheet')
        return
    files = [os.path.join(out, n.rsplit('.', 1)[0] + '@2x.' +
                          n.rsplit('.', 1)[1]) for n, _, _, _ in todo]
    subprocess.run([montage, '-background', '#8fa6b8', '-fill', '#000',
                    '-pointsize', '10', '-label', '%t'] + files +
                   ['-tile', '8x', '-geometry', '160x160>+6+6', dest],
                   check=True)
    print('make_images: contact sheet %s' % dest)


if __name__ == '__main__':
    main()
