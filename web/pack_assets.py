"""The assets as the site carries them, smaller where a browser lets them be:

- a picture becomes WebP where that is smaller: a PNG losslessly, every
  pixel kept (colours under transparent pixels too, which the GPU's
  filtering blends in); a JPEG (a photograph-like backdrop or a how-to
  page) at quality 90, which the eye cannot tell from it. The browser
  decodes WebP itself, so the module needs no decoder. The desktop keeps
  its PNG and JPEG files.
- the game's three Latin fonts (which carry Cyrillic for Russian) lose the
  characters no language of the game writes and the kerning and ligature
  tables: the page draws text a character at a time at whole-pixel
  advances, as the desktop's font library does, and neither uses them. The
  outlines, their hinting and the metrics stay as they are.
- a sound is given its length in the asset list, so that the sounds can
  come after the first frame: the game times what follows a sound by its
  length, read as the desktop reads it (engine/recording_audio.cpp).

Made with Debian's cwebp (package webp) and fontTools (python3-fonttools),
each result kept in a cache by its source's contents, so a rebuild
converts only what changed."""
import hashlib
import os
import shutil
import struct
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# The three fonts that serve every Latin-script language and Russian.
LATIN_FONTS = ("fonts/slab.ttf", "fonts/hand.ttf", "fonts/condensed.ttf")
# What any of those languages writes, beyond its catalog's own characters:
# ASCII, Latin-1, Latin Extended-A, basic Cyrillic, general punctuation,
# the euro and the trade mark.
FONT_RANGES = ((0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x45F), (0x2000, 0x206F), (0x20AC, 0x20AC), (0x2122, 0x2122))
JPEG_QUALITY = "90"


def cached(cache: Path, source: bytes, kind: str, make) -> bytes:
    """make(source) -> bytes, kept under the source's digest and the kind of result."""
    key = cache / f"{hashlib.sha256(source).hexdigest()[:32]}.{kind}"
    if key.exists():
        return key.read_bytes()
    made = make(source)
    cache.mkdir(parents=True, exist_ok=True)
    tmp = key.with_suffix(f".{os.getpid()}.tmp")
    tmp.write_bytes(made)
    tmp.replace(key)
    return made


def webp(source: bytes, lossless: bool) -> bytes:
    args = ["-lossless", "-z", "9", "-exact"] if lossless else ["-q", JPEG_QUALITY, "-m", "6"]
    r = subprocess.run(["cwebp", "-quiet", *args, "-o", "-", "--", "-"], input=source, capture_output=True)
    if r.returncode != 0 or r.stdout[:4] != b"RIFF":
        raise RuntimeError(f"cwebp failed: {r.stderr.decode(errors='replace').strip()}")
    return r.stdout


def pictures(site_assets: Path, names, cache: Path, jobs: int) -> dict:
    """Writes a WebP beside each picture that is smaller as one, removes the
    original from the site, and returns picture name -> its WebP's name."""
    def one(name):
        source = (site_assets / name).read_bytes()
        lossless = source[:8] == b"\x89PNG\r\n\x1a\n"
        made = cached(cache, source, "ll.webp" if lossless else f"q{JPEG_QUALITY}.webp",
                      lambda s: webp(s, lossless))
        if len(made) >= len(source):
            return None
        packed = name.rsplit(".", 1)[0] + ".webp"
        (site_assets / packed).write_bytes(made)
        (site_assets / name).unlink()
        return packed
    names = [n for n in names if n.startswith("images/") and n.lower().endswith((".png", ".jpg", ".jpeg"))]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return {n: p for n, p in zip(names, pool.map(one, names)) if p}


def catalog_characters(assets: Path) -> set:
    """Every character of every compiled catalog (a .mo holds its texts as UTF-8)."""
    chars = set()
    for mo in assets.glob("locale/*/LC_MESSAGES/*.mo"):
        data = mo.read_bytes()
        count, originals, translations = struct.unpack("<3I", data[8:20])
        for table in (originals, translations):
            for i in range(count):
                length, at = struct.unpack("<2I", data[table + 8 * i:table + 8 * i + 8])
                chars |= set(data[at:at + length].decode("utf-8", errors="replace").replace("\0", ""))
    return {ord(c) for c in chars if c.isprintable()}


def fonts(site_assets: Path, cache: Path):
    """Cuts the Latin fonts on the site down to what the game's languages write."""
    wanted = catalog_characters(site_assets)
    for low, high in FONT_RANGES:
        wanted |= set(range(low, high + 1))
    text = "".join(chr(c) for c in sorted(wanted)).encode()

    def cut(source: bytes) -> bytes:
        return cut_font(source, wanted)
    digest = hashlib.sha256(text).hexdigest()[:12]
    for name in LATIN_FONTS:
        path = site_assets / name
        path.write_bytes(cached(cache, path.read_bytes(), f"font-{digest}", cut))


def cut_font(source: bytes, unicodes, notdef_outline=False) -> bytes:
    """A font with only the given characters' glyphs, without the kerning and
    ligature tables; outlines, hinting and metrics unchanged."""
    import io
    from fontTools import subset  # Debian's python3-fonttools
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["kern", "GPOS", "GSUB", "GDEF", "FFTM"]
    options.name_IDs = ["*"]
    options.notdef_outline = notdef_outline
    font = subset.load_font(io.BytesIO(source), options)
    s = subset.Subsetter(options)
    s.populate(unicodes=unicodes)
    s.subset(font)
    out = io.BytesIO()
    subset.save_font(font, out, options)
    return out.getvalue()


def name_fonts(site_assets: Path, cache: Path) -> dict:
    """The language choice writes each language's name in its own text font:
    where that font is one language's own (the Cyrillic and CJK ones, which
    the page fetches only when the player takes the language), the site
    carries a stand-in beside it with the glyphs of those names alone, a few
    kB, drawn until the font itself comes. Returns font name -> its
    stand-in's name (fonts/text-ja.otf -> fonts/text-ja.names.otf)."""
    import json
    table = json.loads((site_assets / "fonts" / "languages.json").read_text())
    names = {}
    for code, roles in table["languages"].items():
        if roles[1] not in LATIN_FONTS and code in table["names"]:
            names[roles[1]] = names.get(roles[1], "") + table["names"][code]
    out = {}
    for font, text in sorted(names.items()):
        wanted = {ord(c) for c in text} | {0x20}
        digest = hashlib.sha256("".join(sorted(text)).encode()).hexdigest()[:12]
        made = cached(cache, (site_assets / font).read_bytes(), f"names-{digest}", lambda b: cut_font(b, wanted, True))
        stand_in = font.rsplit(".", 1)[0] + ".names." + font.rsplit(".", 1)[1]
        (site_assets / stand_in).write_bytes(made)
        out[font] = stand_in
    return out


def mp3_length_ms(b: bytes) -> float:
    """The length the game gives an MP3 (as engine/recording_audio.cpp
    reads it: its frames' samples, an ID3v2 tag skipped, a Xing/Info frame
    and the encoder's delay and padding left out), or -1."""
    bitrates = (((0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448),
                 (0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384),
                 (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)),
                ((0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256),
                 (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160),
                 (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)))

    def header(p):
        """(version, layer, rate, samples, bytes, mono) or None."""
        if b[p] != 0xFF or (b[p + 1] & 0xE0) != 0xE0:
            return None
        version, layer_bits = (b[p + 1] >> 3) & 3, (b[p + 1] >> 1) & 3
        bitrate_index, rate_index = b[p + 2] >> 4, (b[p + 2] >> 2) & 3
        if version == 1 or layer_bits == 0 or bitrate_index in (0, 15) or rate_index == 3:
            return None
        layer, mpeg1 = 4 - layer_bits, version == 3
        bitrate = bitrates[0 if mpeg1 else 1][layer - 1][bitrate_index] * 1000
        rate = (44100, 48000, 32000)[rate_index] >> (0 if mpeg1 else 1 if version == 2 else 2)
        padding = (b[p + 2] >> 1) & 1
        if layer == 1:
            samples, size = 384, (12 * bitrate // rate + padding) * 4
        else:
            samples = 576 if layer == 3 and not mpeg1 else 1152
            size = samples // 8 * bitrate // rate + padding
        return version, layer, rate, samples, size, (b[p + 3] >> 6) == 3

    def trim_of_info_frame(p, h):
        side = (17 if h[5] else 32) if h[0] == 3 else (9 if h[5] else 17)
        at = 4 + side
        if at + 8 > h[4]:
            return None
        tag = b[p + at:p + at + 4]
        if tag not in (b"Xing", b"Info"):
            return None
        flags = struct.unpack(">I", b[p + at + 4:p + at + 8])[0]
        lame = at + 8 + (4 if flags & 1 else 0) + (4 if flags & 2 else 0) + (100 if flags & 4 else 0) + \
            (4 if flags & 8 else 0)
        if lame + 24 <= h[4] and b[p + lame:p + lame + 4] == b"LAME":
            d = p + lame + 21
            return ((b[d] << 4) | (b[d + 1] >> 4)) + (((b[d + 1] & 0x0F) << 8) | b[d + 2])
        return 0

    n, pos = len(b), 0
    if n >= 10 and b[:3] == b"ID3":
        size = ((b[6] & 0x7F) << 21) | ((b[7] & 0x7F) << 14) | ((b[8] & 0x7F) << 7) | (b[9] & 0x7F)
        pos = 10 + size + (10 if b[5] & 0x10 else 0)
    first, samples, trim = None, 0, 0
    same = lambda a, c: a[:3] == c[:3]  # noqa: E731 (version, layer, rate)
    while pos + 4 <= n:
        h = header(pos)
        ok = h is not None and pos + h[4] <= n and (first is None or same(first, h))
        if ok and first is None:
            after = pos + h[4]
            nxt = header(after) if after + 4 <= n else None
            ok = after == n or (nxt is not None and same(h, nxt))
        if not ok:
            if first is not None:
                break
            pos += 1
            continue
        if first is None:
            first = h
            t = trim_of_info_frame(pos, h)
            if t is not None:
                trim = t
                pos += h[4]
                continue
        samples += h[3]
        pos += h[4]
    if first is None:
        return -1.0
    return max(0, samples - trim) * 1000.0 / first[2]


def jobs() -> int:
    return max(1, int(os.environ.get("BRINDLEPOP_JOBS", "0")) or min(6, os.cpu_count() or 1))


def pack(site_assets: Path, names, cache: Path):
    """Packs the site's copy of the assets in place; returns picture name ->
    WebP name, and font name -> the stand-in for its language names."""
    if not shutil.which("cwebp"):
        raise RuntimeError("cwebp is missing (Debian's webp package; tools/setup.sh --web installs it)")
    fonts(site_assets, cache)
    return pictures(site_assets, names, cache, jobs()), name_fonts(site_assets, cache)
