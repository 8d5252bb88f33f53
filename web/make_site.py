#!/usr/bin/env python3
"""Writes the static site from a finished browser build: the page shell, the
module (brindlepop.js and .wasm), every asset with its list (assets.json, read
by the page at start), the manifest with the game's icons, and the service
worker with the site's version, made from the files' contents. Prints the
site's size, whole and gzipped.

assets.json gives each asset its size, a picture its width and height, and
when the page fetches it: "first" before the first frame (the data, the
fonts, and what the splash and the main menu show), "later" while the splash
plays (the sounds among them), or "open" when the game first opens it (the
how-to pages; kept for offline play in the background once the rest has
come); a font, a catalog or a picture of one language ("language",
with its "lang") comes first where the player may play in that language and
later elsewhere, but a font of one language's own only when the game asks
for it (the player takes the language): until then the language choice
draws the language's name with a stand-in cut to those glyphs ("names",
its site name and size; see pack_assets.py). A page fetches the pictures of one density only, the one
its screen uses. A file the site carries in another form (a picture as WebP,
see pack_assets.py) has its site name in "src"; a sound has its length in
ms. The service worker gets the site's version, its shell, and each
file's content hash. Needs cwebp and fontTools (tools/setup.sh --web installs them)."""
import gzip
import hashlib
import json
import re
import shutil
import struct
import sys
from pathlib import Path

import pack_assets

ROOT = Path(__file__).resolve().parent.parent
SHELL = ["index.html", "page.js", "page.css", "manifest.webmanifest"]
ICONS = {
    "icon-256.png": "desktop/icons/256x256/apps/example.quorvane.Brindlepop.png",
    "icon-512.png": "desktop/icons/512x512/apps/example.quorvane.Brindlepop.png",
    "icon.svg": "desktop/icons/scalable/apps/example.quorvane.Brindlepop.svg",
    # For a phone's home screen, which cuts icons to its own shape: the
    # scalable icon at 78% on a full square of its backdrop's blue (made
    # with rsvg-convert from an SVG that nests it so).
    "icon-maskable.png": "web/icon-maskable.png",
}


# Shown by the splash and the main menu, at the start of the run.
FIRST_PICTURES = {
    "bg2.jpg", "windmill.png", "title.png", "dezovidadera.png", "scarabfly.png", "scarabshadow.png",
    "bar2.png", "candya.png", "candyb.png", "candyf.png", "exit.png", "fb.png", "playbtn.png",
    "speakoff.png", "speakon.png",
}
OPENED = "inspage"  # the how-to pages (a language's own too, under images/CODE/)
# A font, a catalog or a picture of one language.
LANGUAGE_FILE = re.compile(r"(?:fonts/(?:text|title)-([A-Za-z_]+)\.[ot]tf|locale/([A-Za-z_]+)/.*|images/([A-Za-z_]+)/.*)$")


def content_hash(data: bytes) -> str:
    """What names a file's content in the service worker's list."""
    return hashlib.sha256(data).hexdigest()[:12]


def picture_size(data: bytes):
    """Width and height from a PNG's or a JPEG's header, or None."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                i += 1
                continue
            marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
    return None


def when_fetched(name: str) -> str:
    base = name.rsplit("/", 1)[-1].replace("@2x", "")
    if name.startswith("images/") and base.startswith(OPENED):
        return "open"
    if LANGUAGE_FILE.match(name):
        return "language"  # first where the player's language needs it, else later
    if name.startswith("images/"):
        return "first" if base in FIRST_PICTURES else "later"
    if name.startswith("sounds/"):
        # Sound starts with the first touch; a sound's length, which the
        # game times what follows it by, is in the list.
        return "later"
    return "first"  # the data and the other fonts


def asset_entry(root: Path, site_assets: Path, name: str, src: str) -> dict:
    data = (root / name).read_bytes()
    entry = {"name": name, "size": (site_assets / (src or name)).stat().st_size, "when": when_fetched(name)}
    if src:
        entry["src"] = src
    if LANGUAGE_FILE.match(name):
        entry["lang"] = next(g for g in LANGUAGE_FILE.match(name).groups() if g)
    size = picture_size(data) if name.startswith("images/") else None
    if size:
        entry["w"], entry["h"] = size
    if name.startswith("sounds/"):
        entry["ms"] = pack_assets.mp3_length_ms(data)
    return entry


def main(build: Path, site: Path) -> int:
    if site.exists():
        shutil.rmtree(site)
    (site / "icons").mkdir(parents=True)
    for name in SHELL:
        shutil.copy2(ROOT / "web" / name, site / name)
    for name in ("brindlepop.js", "brindlepop.wasm"):
        shutil.copy2(build / name, site / name)
    for name, source in ICONS.items():
        shutil.copy2(ROOT / source, site / "icons" / name)
    # Every file goes on the site (the fonts' licences with the fonts); the
    # page fetches what the game reads. The music's PCM copy is the
    # desktop's: the browser plays the MP3.
    assets = sorted(p.relative_to(ROOT / "assets").as_posix() for p in (ROOT / "assets").rglob("*") if p.is_file()
                    and p.suffix not in (".md", ".txt", ".wav"))
    shutil.copytree(ROOT / "assets", site / "assets", ignore=shutil.ignore_patterns("*.wav"))
    as_webp, stand_ins = pack_assets.pack(site / "assets", assets, build / "packed-assets")

    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0" + (site / f).read_bytes())
    version = digest.hexdigest()[:16]
    entries = [asset_entry(ROOT / "assets", site / "assets", n, as_webp.get(n)) for n in assets]
    for e in entries:
        if e["name"] in stand_ins:
            e["names"] = {"src": stand_ins[e["name"]], "size": (site / "assets" / stand_ins[e["name"]]).stat().st_size}
    # One file a line, without spaces: the list comes before the first frame.
    lines = ",\n".join(json.dumps(e, separators=(",", ":")) for e in entries)
    (site / "assets.json").write_text(f'{{"version":"{version}","files":[\n{lines}\n]}}\n')
    # The worker keeps the page's shell itself; the assets are kept as the page fetches them.
    # The page itself once, as "./" (the answer to every navigation).
    shell = ["./"] + [f for f in files if not f.startswith("assets/") and f != "index.html"] + ["assets.json"]
    # Each file's content, so that a new version's worker keeps what an
    # older version's cache holds unchanged instead of fetching it again.
    contents = {("./" if f == "index.html" else f): content_hash((site / f).read_bytes())
                for f in files + ["assets.json"]}
    worker = (ROOT / "web" / "sw.js").read_text()
    worker = worker.replace("@VERSION@", version)
    worker = worker.replace("@FILES@", json.dumps(shell))
    worker = worker.replace("@CONTENTS@", json.dumps(contents, separators=(",", ":")))
    (site / "sw.js").write_text(worker)

    files += ["assets.json", "sw.js"]
    raw = sum((site / f).stat().st_size for f in files)
    packed = sum(len(gzip.compress((site / f).read_bytes(), 9)) for f in files)
    print(f"site: {site} ({len(files)} files, {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzipped)")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_site.py BUILD_DIR SITE_DIR")
    sys.exit(main(Path(sys.argv[1]), Path(sys.argv[2])))
