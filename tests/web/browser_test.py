#!/usr/bin/env python3
"""The browser build against the desktop's headless runs.

Serves the built site from loopback, opens it in headless Chromium with a
scripted run in its address, and takes a page screenshot at each `shot` of
the script (the page holds its frame loop there until the screenshot is
taken). The same script and seed run on the native headless game, and each
pair of pictures must agree: the splash, the main menu, the first level
after a swap that makes a line candy, and the main menu with the promotion
card fetched from the test's server and the engine's Update alert, the
first how-to page (a picture fetched only when the book is opened), and
the second in Chinese (its caption broken into lines as on the desktop,
no "（" ending one; unbroken it runs off the panel), and on a first visit
the language choice (each language's name in its own script) and the menu
once Japanese is chosen (its fonts fetched only then). The language
choice opened before the stand-in fonts of its names have come draws the
names in their scripts once they come.

Tolerance: a pixel counts as different when a colour channel differs by more
than THRESHOLD; at most MAX_SHARE of the pixels may, the mean difference
over every channel stays under MAX_MEAN, and averaged over blocks of 4 x 4
pixels no channel differs by more than MAX_BLOCK. Text is drawn by another
rasteriser (the browser's, with the same fonts), and pictures are sampled
by the GPU instead of a software blitter, which moves edges by a pixel here
and there (on this machine: under 3% of pixels, a mean under 3, blocks
under 60); a missing picture, text a size too large or out of place, an
unmade swap or a frame from another moment is outside it.

Two tabs of one origin keep every win: each wins a level in a mode of its
own, the later win made by a tab that opened before the earlier one was
saved, both ways round (the tab opened first wins last, and the one opened
second); the browser's storage ends with both wins.

A request dropped now and then (a phone's link) is asked again: the page
starts with the first tries of some files failing, and says which file it
could not load when one never comes.

The GPU taken away from the page and given back (as a phone does with a
tab in the background): nothing is drawn meanwhile, and then the menu is
drawn as before.

On a page taller or wider than the game, the canvas covers the game's
area alone, and the bars around it show the backdrop once it has faded in;
on a tall phone's page the pause panel dims them as it dims the game.
--stats reports the frames' work, pixels drawn and memory.

A frame redraws only what changed: the main menu kept from the partial
frames of its turning windmill (only the circle its sails sweep) equals it
drawn whole at the same moment; on a level in real time, once the
intro's panel has gone, the canvas kept from the partial frames equals the
same screen drawn whole; the still board draws no frame, and its hint
draws only a small part of the canvas.

A browser whose languages are German first (its Accept-Language and
navigator.languages, set over DevTools) starts the game in German.

An update: a win saved on one version of the site, the next is published,
and the player's next launch runs it (the page may load itself again
once), with the win kept and the old version's cache dropped.

Then the offline check: the page is opened plainly (fetching each file
once and pictures of one density, the how-to pages in the background once
the rest has come), its service worker keeps the site, the server stops,
and a reload still starts the game, with the saved settings read back from
IndexedDB and every how-to page there; on it, the book opens on its first
page as the native run shows it, and a touch and a key play as they
should.

Usage: browser_test.py SITE_DIR NATIVE_EXECUTABLE [OUT_DIR]
"""
import json
import base64
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import chromium  # noqa: E402
import png  # noqa: E402

WIDTH, HEIGHT = 320, 480
SEED = "7"
THRESHOLD = 64
MAX_SHARE = 0.03
MAX_MEAN = 4.0
MAX_BLOCK = 72
# The promotion shot is a third text (the alert's dense lines, where the two
# rasterisers differ most: under 4%, a mean under 7, blocks under 120 here);
# without the fetched card and the alert its mean difference is far above.
# The how-to page is lettered by the game too (five lines of its caption;
# here under 3.5%, a mean under 6, blocks under 150); a page picture not
# fetched leaves most of the panel black, far above.
# The language choice is text in four scripts (here 1%, a mean of 2.3,
# blocks of 100); with the names not drawn, 7%, a mean of 8.4.
LOOSER = {"promo": (0.06, 10.0, 140), "howto": (0.06, 10.0, 170), "howto_ja": (0.04, 6.0, 130),
          "languages": (0.03, 4.0, 140)}
# A part of a shot with no text the game draws, which must match the native
# shot closely: the Japanese page's own picture (its banner lettered
# "シャッフル中"); the English picture there differs by a mean of about 9.
PICTURE_PART = {"howto_ja": ((168, 118, 302, 285), 1.0)}
# The how-to book opened offline, in real time: its mean difference from
# the native shot of its first page (here under 6; with the page's picture
# missing the panel is black, over 60).
OFFLINE_HOWTO = 10.0

RUNS = {
    "menu": ([], ["at 1500 shot {splash}", "at 7000 shot {menu}", "at 7100 quit"]),
    # The intro's button, then a swap of the third column's top two candies
    # that lines up four reds: a line candy and a cascade.
    "level": (["--level", "1", "1"],
              ["at 700 tap 160 432", "at 2500 swipe 92 148 92 114", "at 4500 shot {board}", "at 4600 quit"]),
    # The promotion fetched from the test's server (tools/promo_site): the
    # card with its downloaded picture and the Update alert drawn by the engine.
    "promo": (["--config", "promotions.url={base}promote/", "--config", "probehost=127.0.0.1",
               "--config", "probeport={port}"],
              ["at 5600 network", "at 10400 shot {promo}", "at 10500 quit"]),
    # The how-to book's first page, a picture the page fetches only then.
    "howto": ([], ["at 7000 tap 160 415", "at 8500 shot {howto}", "at 8600 quit"]),
    # The second how-to page in Chinese: its caption wrapped between characters.
    "howto_zh": (["--lang", "zh_CN"], ["at 7000 tap 160 415", "at 8500 tap 270 455", "at 9500 shot {howto_zh}",
                                       "at 9600 quit"]),
    # Page 17 in Japanese: a picture lettered in the language, which comes
    # only when the page opens (the English one is the wrong picture).
    "howto_ja": (["--lang", "ja"], ["at 7000 tap 160 415"] + [f"at {8500 + 500 * i} tap 270 455" for i in range(16)] +
                 ["at 17500 shot {howto_ja}", "at 17600 quit"]),
    # The language choice on a first visit (an origin of its own, so that
    # the choice stays there): each language's name in its own font, then
    # the menu in Japanese, whose fonts come only once it is chosen.
    "language": ([], ["at 7000 tap 175 24", "at 8000 shot {languages}", "at 8100 tap 160 340",
                      "at 11000 shot {menu_ja}", "at 11100 quit"]),
    # The same board on a screen of two device pixels per CSS pixel: the
    # "@2x" pictures, text rasterised at twice the size (the native run
    # shoots at 640x960).
    "level2x": (["--level", "1", "1"],
                ["at 700 tap 160 432", "at 2500 swipe 92 148 92 114", "at 4500 shot {board2x}", "at 4600 quit"]),
}
SHOTS = ("splash", "menu", "board", "promo", "howto", "howto_zh", "howto_ja", "board2x", "languages", "menu_ja")
SCALE = {"level2x": 2}


def run_args(run, server):
    return [a.format(base=server.url(), port=server.port) for a in RUNS[run][0]]


def fail(message):
    print(f"browser test: FAILED: {message}")
    sys.exit(1)


def native_shots(exe, out, work, server):
    shots = {}
    for run, (_, lines) in RUNS.items():
        args = run_args(run, server)
        names = {}
        for line in lines:
            for key in SHOTS:
                if "{" + key + "}" in line:
                    names[key] = str(out / f"native-{key}.png")
        script = work / f"{run}.txt"
        script.write_text("\n".join(lines).format(**names) + "\n")
        docs = work / f"docs-{run}"
        docs.mkdir()
        size = f"{WIDTH * SCALE.get(run, 1)}x{HEIGHT * SCALE.get(run, 1)}"
        r = subprocess.run([exe, "--headless", "--seed", SEED, "--size", size, "--documents", str(docs),
                            "--script", str(script)] + args,
                           capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            fail(f"the native headless run '{run}' ended with {r.returncode}: {r.stderr.strip()}")
        shots.update(names)
    return shots


def page_url(server, args, script=None, hold=False, extra=()):
    query = [("arg", a) for a in args] + list(extra)
    if script is not None:
        query.append(("script", script))
    if hold:
        query.append(("hold", "1"))
    return server.url("index.html") + ("?" + urllib.parse.urlencode(query) if query else "")


def state(browser):
    return browser.evaluate(
        "window.BP ? {status: BP.status, shot: BP.pendingShot, code: BP.exitCode, first: BP.firstFrameMs} : null")


def browser_run(browser, server, run, out, at_shot=None):
    """at_shot(name), if given, runs at each shot before the run goes on."""
    args, lines = run_args(run, server), RUNS[run][1]
    browser.set_scale(WIDTH, HEIGHT, SCALE.get(run, 1))
    script = "\n".join(lines).format(**{k: k for k in SHOTS}) + "\n"
    browser.navigate(page_url(server, ["--headless", "--seed", SEED] + args, script, hold=True))
    shots, deadline = {}, time.monotonic() + 120
    while time.monotonic() < deadline:
        s = state(browser)
        if s and s["shot"]:
            path = out / f"browser-{s['shot']}.png"
            path.write_bytes(browser.screenshot(WIDTH, HEIGHT))
            shots[s["shot"]] = str(path)
            if at_shot:
                at_shot(s["shot"])
            browser.evaluate("BP.resume()")
            continue
        if s and s["status"] == "failed":
            fail(f"the page could not start the run '{run}'")
        if s and s["status"] == "ended":
            if s["code"] != 0:
                fail(f"the scripted run '{run}' ended with {s['code']}")
            return shots
        time.sleep(0.05)
    fail(f"the scripted run '{run}' did not end within two minutes")


def language_fonts(site):
    """Site path -> language of the fonts of one language's own (the
    Cyrillic and CJK ones)."""
    files = json.loads((site / "assets.json").read_text())["files"]
    return {"/assets/" + f["name"]: f["lang"] for f in files if "lang" in f and f["name"].startswith("fonts/")}


def language_choice_run(browser, site, out):
    """The "language" run on a first visit: it must also fetch no
    language's own font before the player takes the language, and then
    only that language's; and the Japanese how-to pages, which a player of
    English has not kept (the run waits at the language choice until the
    page has kept its own), are kept for offline play once it is taken."""
    server = chromium.SiteServer(site)
    kept = "BP.keptForOffline && !!navigator.serviceWorker.controller"

    files = json.loads((site / "assets.json").read_text())["files"]
    pages = ["assets/" + f.get("src", f["name"]) for f in files
             if f["when"] == "open" and f.get("lang") == "ja" and "@2x" not in f["name"]]

    def cached():
        return browser.evaluate("caches.open('brindlepop-' + BP.version).then(c => Promise.all(%s.map(u => "
                                "c.match(u).then(r => !!r && r.ok))))" % json.dumps(pages))
    before = []

    def at_shot(name):
        if name == "languages":
            wait_for(browser, lambda s: browser.evaluate(kept), "the first language's pages were not kept")
            before.extend(cached())
    try:
        shots = browser_run(browser, server, "language", out, at_shot)
        wait_for(browser, lambda s: browser.evaluate(kept), "the Japanese pages were not kept")
        here = cached()
    finally:
        server.stop()
    fetched = [lang for path, lang in language_fonts(site).items() if (path, 200) in server.requests]
    print(f"browser test: choosing Japanese fetched the fonts of {sorted(set(fetched))} and kept "
          f"{sum(here)} of its {len(pages)} own how-to pages")
    if set(fetched) != {"ja"}:
        fail(f"choosing Japanese on a first visit fetched the fonts of {sorted(set(fetched))}, not those of ja alone")
    if not pages or any(before) or not all(here):
        fail(f"the how-to pages of a language taken later were kept for offline play before it was taken: "
             f"{[p for p, ok in zip(pages, before) if ok][:5]}; after, not: {[p for p, ok in zip(pages, here) if not ok][:5]}")
    return shots


# The language run's panel, its names' stand-in fonts taken away before it
# opens and given back (through the page's own way of adding a font) once
# it has opened and settled. A shot draws everything again, so the page is
# looked at between frames instead, the clock held there (as for a picture
# being decoded). Its rows of names in scripts of their own (Cyrillic and
# CJK) must be as in the language run's shot.
LATE_NAMES = ["at 6900 shot cut", "at 7000 tap 175 24", "at 7600 shot late", "at 9000 quit"]
LATE_NAMES_ROWS = (40, 290, 280, 425)
HOLD_AFTER = """window.__holdAfter = frames => new Promise(done => {
  const end = BP.endFrame;
  BP.endFrame = function () {
    end.apply(BP, arguments);
    if (--frames > 0) return;
    BP.endFrame = end;
    BP.decoding++;
    done();
  }; })"""


def late_names_check(browser, site, out, languages):
    """The language panel opened before its names' stand-in fonts have
    come (on a slow link, right after the first frame): the names drawn
    as boxes meanwhile are drawn in their own scripts once the fonts come,
    while the panel stays open."""
    server = chromium.SiteServer(site)
    try:
        browser.set_scale(WIDTH, HEIGHT, 1)
        browser.navigate(page_url(server, ["--headless", "--seed", SEED], "\n".join(LATE_NAMES) + "\n", hold=True))
        wait_for(browser, lambda s: s["shot"] == "cut", "the language run did not reach the menu")
        cut = browser.evaluate("""(() => { window.__standIns = Object.values(BP.manifest).filter(f => f.names)
            .map(f => ['/assets/' + f.name, 'assets/' + f.names.src]);
          __standIns.forEach(([path]) => delete BP.fonts[path]); BP.resume(); return __standIns.length; })()""")
        wait_for(browser, lambda s: s["shot"] == "late", "the language panel did not open")
        browser.evaluate(HOLD_AFTER)
        # The frame after the shot (drawn whole), then the fonts come, then a few frames.
        browser.evaluate("(() => { const held = __holdAfter(1); BP.resume(); return held; })()")
        late = browser.screenshot(WIDTH, HEIGHT)
        browser.evaluate("Promise.all(__standIns.map(([path, url]) => fetch(url).then(r => r.arrayBuffer())"
                         ".then(b => BP.addFont(path, new Uint8Array(b), true))))"
                         ".then(() => { const held = __holdAfter(5); BP.decoding--; return held; })")
        came = browser.screenshot(WIDTH, HEIGHT)
        browser.evaluate("BP.decoding--")
        wait_for(browser, lambda s: s["status"] == "ended", "the language run did not end")
    finally:
        server.stop()
    (out / "browser-names-late.png").write_bytes(late)
    (out / "browser-names-came.png").write_bytes(came)
    rows = png.crop(languages, *LATE_NAMES_ROWS)
    before = png.compare(png.crop(png.read(late), *LATE_NAMES_ROWS), rows, THRESHOLD)[0]
    after = png.compare(png.crop(png.read(came), *LATE_NAMES_ROWS), rows, THRESHOLD)[0]
    print(f"browser test: the language panel opened before {cut} stand-in fonts came: {before * 100:.1f}% of its "
          f"names' pixels differ from the panel with them, once they come {after * 100:.2f}%")
    if cut < 4 or before < 0.05:
        fail(f"the language panel drew its names without their {cut} stand-in fonts (see {out}/browser-names-late.png)")
    if after > 0.005:
        fail(f"the names in the language panel were not drawn again once their fonts came: {after * 100:.2f}% of "
             f"their pixels differ (see {out}/browser-names-came.png)")


def published_check(browser, server):
    """A page served under another name than this machine's takes no options
    from its address (a link could aim the game elsewhere)."""
    url = page_url(server, ["--level", "1", "1", "--config", "promotions.url=http://127.0.0.1:1/"], "at 0 quit\n")
    browser.navigate(url.replace("127.0.0.1", chromium.PUBLISHED_HOST, 1))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        args = browser.evaluate("window.Module && window.BP ? Module.arguments : null")
        if args is not None:
            if args:
                fail(f"a published page took options from its address: {args}")
            return
        time.sleep(0.1)
    fail("the page under another host name did not load")


# Level 1 won by one swap (the board in tests/game/scripts/win_in_one.txt),
# held at the start until the test lets it go; the win is saved by 12 s.
WIN = ["at 50 shot wait", "at 700 tap 160 432", "at 2500 swipe 126 454 160 454", "at 12000 quit"]


def wait_for(page, ok, what, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        s = state(page)
        if s and s["status"] == "failed":
            fail(f"{what}: the page could not start")
        if s and ok(s):
            return s
        time.sleep(0.05)
    fail(f"{what} within {seconds} s (the page's state: {state(page)})")


def stored_levels(page):
    return page.evaluate("""new Promise(done => {
        const q = indexedDB.open('/documents');
        q.onerror = () => done(null);
        q.onsuccess = () => {
          const g = q.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/documents/levels.json');
          g.onsuccess = () => done(g.result ? JSON.parse(new TextDecoder().decode(g.result.contents)) : null);
          g.onerror = () => done(null); }; })""")


def site_path(site, name):
    """Where the site carries an asset (a picture may be a WebP there)."""
    entry = next(f for f in json.loads((site / "assets.json").read_text())["files"] if f["name"] == name)
    return "/assets/" + entry.get("src", name)


def dropped_requests_check(browser, site, root=None):
    """The first requests of the module, the asset list, a picture and a
    sound are dropped (closed unanswered): the page starts all the same. A
    picture that never comes stops the start with its name on the page."""
    dropped = {"/brindlepop.wasm": 1, "/assets.json": 2, site_path(site, "images/windmill.png"): 3,
               "/assets/sounds/select.mp3": 1}
    title = site_path(site, "images/title.png")
    for failing, starts in ((dropped, True), ({title: -1}, False)):
        server = chromium.SiteServer(site, failing=failing)
        try:
            browser.set_scale(WIDTH, HEIGHT, 1)
            browser.navigate(page_url(server, ["--seed", SEED], extra=[("nosw", "1")]))
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                s = state(browser)
                if s and (s["first"] is not None or s["status"] == "failed"):
                    break
                time.sleep(0.05)
            said = browser.evaluate("document.getElementById('status').textContent")
            if starts and (not s or s["first"] is None):
                fail(f"the page did not start with the first requests of {sorted(failing)} dropped: '{said}'")
            if not starts and (not s or s["status"] != "failed" or title.rsplit("/", 1)[-1] not in said):
                fail(f"a picture that never came did not stop the start with its name (the page says '{said}')")
        finally:
            server.stop()
    print("browser test: dropped requests are asked again; a file that never comes is named")


def lost_context_check(browser, server, native_menu, out):
    """WEBGL_lose_context takes the canvas's context away in the menu run
    (held at a shot a little before the menu's) and gives it back; the
    menu's shot must then agree with the native one as closely as the
    first run's did, every picture and text made again."""
    browser.set_scale(WIDTH, HEIGHT, 1)
    script = "at 6800 shot lost\nat 7000 shot menu\nat 7100 quit\n"
    browser.navigate(page_url(server, ["--headless", "--seed", SEED], script, hold=True, extra=[("nosw", "1")]))
    wait_for(browser, lambda s: s["shot"] == "lost", "the menu run did not start")
    browser.evaluate("window.__gpu = BP.gl.getExtension('WEBGL_lose_context'); __gpu.loseContext()")
    deadline = time.monotonic() + 10
    while not browser.evaluate("BP.gl.isContextLost() && BP.contextLost") and time.monotonic() < deadline:
        time.sleep(0.05)
    browser.evaluate("BP.resume()")
    time.sleep(0.2)
    drawn = browser.evaluate("BP.framesDrawn")
    time.sleep(0.5)
    if browser.evaluate("BP.framesDrawn") != drawn or state(browser)["shot"]:
        fail(f"the page went on drawing without its WebGL context ({drawn}, {state(browser)})")
    browser.evaluate("__gpu.restoreContext()")
    wait_for(browser, lambda s: s["shot"] == "menu", "the run did not go on once the WebGL context came back")
    data = browser.screenshot(WIDTH, HEIGHT)
    (out / "browser-context-restored.png").write_bytes(data)
    share, mean = png.compare(png.read(data), native_menu, THRESHOLD)
    browser.evaluate("BP.resume()")
    if share > MAX_SHARE or mean > MAX_MEAN:
        fail(f"the menu drawn after the WebGL context came back differs from the native one ({share * 100:.1f}% of "
             f"pixels, mean {mean:.1f}; see {out}/browser-context-restored.png)")
    print("browser test: a lost WebGL context stops the drawing; once restored the menu is drawn as before")


def bars_check(browser, server, out):
    """On a page of another shape than the game's, the canvas covers the
    game's area alone, centred, in whole device pixels, two by three at a
    time (no scaling, no bar inside it; nothing the game draws outside its
    area, like the menu's stripes, shows); the bars around it are black
    while the splash's captions show and then filled with the backdrop."""
    script = "at 300 shot captions\nat 6000 shot menu\nat 6100 quit\n"
    for width, height, scale in ((320, 600, 1), (600, 320, 2)):
        browser.set_scale(width, height, scale)
        browser.navigate(page_url(server, ["--headless", "--seed", SEED], script, hold=True, extra=[("nosw", "1")]))
        pw, ph = width * scale, height * scale
        k = min(pw // 2, ph // 3)
        want = [(pw - 2 * k) // 2, (ph - 3 * k) // 2, 2 * k, 3 * k]
        for shot, black in (("captions", True), ("menu", False)):
            wait_for(browser, lambda s: s["shot"] == shot, f"the run at {width}x{height} did not reach its {shot} shot")
            box = browser.evaluate("(() => { const r = BP.canvas.getBoundingClientRect(); "
                                   "return [r.left, r.top, r.width, r.height, BP.canvas.width, BP.canvas.height]; })()")
            if [round(v * scale, 3) for v in box[:4]] != want or box[4:] != want[2:]:
                fail(f"at {width}x{height}@{scale}x the canvas is {box} (CSS pixels, then its own), not {want} "
                     f"in device pixels")
            data = browser.screenshot(width, height)
            (out / f"browser-bars-{width}x{height}-{shot}.png").write_bytes(data)
            shot_width, _, rows = png.read(data)
            x0, y0, x1, y1 = (round(v * shot_width / pw) for v in (want[0], want[1], want[0] + want[2], want[1] + want[3]))
            bars = [max(row[3 * x:3 * x + 3]) for y, row in enumerate(rows) for x in range(shot_width)
                    if not (x0 <= x < x1 and y0 <= y < y1)]
            dark = sum(1 for v in bars if v < 24) / len(bars)
            if (dark < 0.95) if black else (dark > 0.02):
                fail(f"at {width}x{height} the bars are {dark * 100:.0f}% black at the {shot} shot "
                     f"(see {out}/browser-bars-*.png)")
            browser.evaluate("BP.resume()")
    print("browser test: the canvas covers the game's area alone; the bars show the backdrop as it fades in")


# Level 1 on a tall phone's page: in play, with the pause panel open (its
# black layer faded in), and in play again once it has closed.
DIMMED_BARS = ["at 700 tap 160 432", "at 2400 shot playing", "at 2500 key menu", "at 3600 shot paused",
               "at 3700 key back", "at 4800 shot resumed", "at 4900 quit"]
# Rows of the bar below the game and of the game's bottom (the backdrop's
# meadow; the bar's is blurred and a little brighter), this far from their
# edge; the largest difference of their mean brightness under the panel,
# and of the share of their brightness in play that each keeps.
DIMMED_BARS_ROWS = (2, 8)
DIMMED_BARS_EDGE = 8.0
DIMMED_BARS_SHARE = 0.05


def dimmed_bars_check(browser, server, out):
    """The bars dim with the game: a modal panel's black layer darkens the
    backdrop in the bars by as much as in the game's area, and they are as
    bright as in play again once the panel has gone."""
    width, height = 390, 844
    browser.set_scale(width, height, 1)
    browser.navigate(page_url(server, ["--headless", "--seed", SEED, "--level", "1", "1"], "\n".join(DIMMED_BARS) + "\n",
                              hold=True, extra=[("nosw", "1")]))
    k = min(width // 2, height // 3)
    x0, edge = (width - 2 * k) // 2, (height - 3 * k) // 2 + 3 * k
    near, far = DIMMED_BARS_ROWS
    seen = {}
    for shot in ("playing", "paused", "resumed"):
        wait_for(browser, lambda s: s["shot"] == shot, f"the level on a {width}x{height} page did not reach its {shot} shot")
        data = browser.screenshot(width, height)
        (out / f"browser-dimmed-bars-{shot}.png").write_bytes(data)
        _, _, rows = png.read(data)
        browser.evaluate("BP.resume()")

        def mean(ys):
            values = [v for y in ys for v in rows[y][3 * x0:3 * (x0 + 2 * k)]]
            return sum(values) / len(values)
        seen[shot] = mean(range(edge + near, edge + far)), mean(range(edge - far, edge - near))
    said = f"(bar / game brightness: {', '.join(f'{n} {b:.0f}/{g:.0f}' for n, (b, g) in seen.items())}; " \
           f"see {out}/browser-dimmed-bars-*.png)"
    (bar0, game0), (bar, game) = seen["playing"], seen["paused"]
    if not game < game0 / 2:
        fail(f"the pause panel did not dim the game {said}")
    if abs(bar - game) > DIMMED_BARS_EDGE:
        fail(f"under the pause panel the bar below the game is not as dark as the game beside it {said}")
    for shot in ("paused", "resumed"):
        bar, game = seen[shot]
        if abs(bar / bar0 - game / game0) > DIMMED_BARS_SHARE:
            fail(f"at the {shot} shot the bar keeps {bar / bar0 * 100:.0f}% of its brightness in play and the game "
                 f"{game / game0 * 100:.0f}% {said}")
    print(f"browser test: the bars dim with the game under the pause panel {said.split(';')[0]})")


def late_picture_check(browser, site, out):
    """Level 1 in real time with the intro's play button slow to come (its
    first three requests dropped): drawn blank meanwhile, it is drawn once
    it has come, so the intro kept from partial frames equals it drawn whole."""
    server = chromium.SiteServer(site, failing={site_path(site, "images/btnnext.png"): 3})
    try:
        browser.set_scale(WIDTH, HEIGHT, 1)
        browser.navigate(page_url(server, ["--seed", SEED, "--level", "1", "1"], extra=[("nosw", "1")]))
        wait_for(browser, lambda s: s["first"] is not None, "the level did not start")
        wait_for(browser, lambda s: browser.evaluate("!!BP.manifest['/assets/images/btnnext.png'].here"),
                 "the play button never came", 20)
        time.sleep(1.0)
        kept = browser.screenshot(WIDTH, HEIGHT)
        browser.evaluate("BP.events.push({type: 7})")  # drawn whole
        time.sleep(0.3)
        whole = browser.screenshot(WIDTH, HEIGHT)
    finally:
        server.stop()
    (out / "browser-late-kept.png").write_bytes(kept)
    (out / "browser-late-whole.png").write_bytes(whole)
    share, _ = png.compare(png.read(kept), png.read(whole), 8)
    if share > 0.001:
        fail(f"a picture that came late was not drawn once it came: {share * 100:.2f}% of pixels differ "
             f"(see {out}/browser-late-*.png)")
    print("browser test: a picture drawn before it came is drawn again once it has")


# Where the how-to panel says that its page has not come (the middle of
# the picture's place), and a part of the page's picture with no words on it.
NOT_HERE_BAND = (40, 170, 280, 250)
PAGE_PART = (30, 110, 290, 300)


def missing_page_check(browser, site, out, native_howto):
    """The how-to book opened in real time while its first page does not
    come (every try of one fetch dropped, as offline before the background
    fetch has kept it): the panel says so where the picture lies, instead
    of staying black; the page is asked for again, and once it comes it
    shows as the native run shows it."""
    page = site_path(site, "images/inspage1.jpg")
    server = chromium.SiteServer(site, failing={page: 4})
    try:
        browser.set_scale(WIDTH, HEIGHT, 1)
        browser.navigate(page_url(server, ["--seed", SEED], extra=[("nosw", "1")]))
        wait_for(browser, lambda s: s["first"] is not None, "the page did not start")
        time.sleep(7)  # the splash, and the menu's entrance
        browser.tap(160, 415)
        entry = "BP.manifest['/assets/images/inspage1.jpg']"
        wait_for(browser, lambda s: browser.evaluate(f"!!{entry}.again"), "the page's fetch did not fail", 20)
        time.sleep(0.3)
        missing = browser.screenshot(WIDTH, HEIGHT)
        (out / "browser-page-missing.png").write_bytes(missing)
        wait_for(browser, lambda s: browser.evaluate(f"!!{entry}.here"), "the page was not asked for again", 20)
        time.sleep(1.0)
        came = browser.screenshot(WIDTH, HEIGHT)
        (out / "browser-page-came.png").write_bytes(came)
    finally:
        server.stop()
    missing, came = png.read(missing), png.read(came)
    _, _, rows = png.crop(missing, *NOT_HERE_BAND)
    lit = sum(1 for row in rows for x in range(0, len(row), 3) if min(row[x:x + 3]) > 160)
    part = png.compare(png.crop(came, *PAGE_PART), png.crop(native_howto, *PAGE_PART), THRESHOLD)[1]
    print(f"browser test: a how-to page not come: {lit} lit pixels where it lies; once come, it differs by {part:.2f}")
    if lit < 300:
        fail("a how-to page that did not come left its place on the panel without a word (see "
             f"{out}/browser-page-missing.png)")
    if part > 3.0:
        fail(f"a how-to page that came late did not show (its picture's part differs by a mean of {part:.1f})")


def stats_check(browser, server, out):
    """--stats in the page: a page cannot read its CPU time, so the frames'
    own work a second stands for it, beside the pixels drawn, the wasm heap,
    the textures and the decoded sound."""
    browser.set_scale(WIDTH, HEIGHT, 1)
    browser.console.clear()
    browser.navigate(page_url(server, ["--headless", "--seed", SEED, "--stats"], "at 6500 quit\n", extra=[("nosw", "1")]))
    wait_for(browser, lambda s: s["status"] == "ended", "the run with --stats did not end")
    line = next((line for line in browser.console if "stats (whole run" in line), "")
    found = re.search(r"([0-9]+) pixels drawn .* frame work ([0-9.]+) ms/s.*wasm heap ([0-9.]+) MiB, ([0-9]+) textures "
                      r"([0-9.]+) MiB, decoded sound ([0-9.]+) MiB", line)
    if not found or "CPU" in line or min(float(v) for v in found.groups()[:5]) <= 0:
        fail(f"--stats in the page reports no frame work, pixels or memory: '{line}'")
    print(f"browser test: --stats in the page: {line[line.index('stats'):]}")


def windmill_check(browser, server, out):
    """The main menu on the virtual clock, its windmill turning in partial
    frames that draw again only the circle its sails sweep: the canvas
    kept from them just before the menu's shot equals the shot's frame,
    drawn whole at the same moment (sails drawn outside that circle would
    leave their tips behind)."""
    browser.set_scale(WIDTH, HEIGHT, 1)
    script = "at 7000 shot menu\nat 7100 quit\n"
    browser.navigate(page_url(server, ["--headless", "--seed", SEED], script, hold=True, extra=[("nosw", "1")]))
    wait_for(browser, lambda s: True, "the menu run did not start")
    # The canvas as it is before the first of each run of whole frames.
    browser.evaluate("""(() => { const draw = BP.drawFrame; let whole = false; window.__kept = null; window.__partial = 0;
        BP.drawFrame = function (commands) {
          if (HEAP32[commands >> 2] !== 0) { whole = false; ++__partial; }
          else if (!whole) { whole = true; __kept = BP.canvas.toDataURL('image/png'); }
          return draw.apply(BP, arguments);
        }; })()""")
    wait_for(browser, lambda s: s["shot"] == "menu", "the menu run did not reach its shot")
    kept, whole, partial = browser.evaluate("[__kept, BP.shots.menu, __partial]")
    browser.evaluate("BP.resume()")
    pictures = [base64.b64decode(url.split(",", 1)[1]) for url in (kept, whole)]
    (out / "browser-windmill-kept.png").write_bytes(pictures[0])
    (out / "browser-windmill-whole.png").write_bytes(pictures[1])
    if partial < 60:
        fail(f"the menu drew only {partial} partial frames while its windmill turned")
    differ, _ = png.compare(png.read(pictures[0]), png.read(pictures[1]), 8)
    if differ > 0.0005:
        fail(f"the menu kept from partial frames differs from it drawn whole in {differ * 100:.2f}% of pixels "
             f"(see {out}/browser-windmill-*.png)")
    print(f"browser test: the menu kept from {partial} partial frames of the turning windmill equals it drawn whole")


def partial_frames_check(browser, server, out):
    """Level 1 in real time: the intro's close button, then the board."""
    browser.set_scale(WIDTH, HEIGHT, 1)
    browser.navigate(page_url(server, ["--seed", SEED, "--level", "1", "1"], extra=[("nosw", "1")]))
    wait_for(browser, lambda s: s["first"] is not None, "the level did not start")
    time.sleep(1.5)
    browser.tap(160, 432)
    closed = time.monotonic()
    time.sleep(2.5)

    def counters():
        return browser.evaluate("[BP.framesDrawn || 0, BP.pixelsDrawn || 0, BP.canvas.width * BP.canvas.height]")

    kept_png = browser.screenshot(WIDTH, HEIGHT)
    (out / "browser-partial-kept.png").write_bytes(kept_png)
    still = counters()
    time.sleep(1.0)
    if counters()[0] != still[0]:
        fail(f"a still board drew {counters()[0] - still[0]} frames in a second")
    browser.evaluate("BP.events.push({type: 7})")  # drawn whole
    time.sleep(0.3)
    whole_png = browser.screenshot(WIDTH, HEIGHT)
    (out / "browser-partial-whole.png").write_bytes(whole_png)
    share, mean = png.compare(png.read(kept_png), png.read(whole_png), 8)
    if share > 0.001:
        fail(f"the board kept from partial frames differs from it drawn whole in {share * 100:.2f}% of pixels "
             f"(see {out}/browser-partial-*.png)")
    # The hint shows five seconds after the board settles: only its cells are drawn again.
    time.sleep(max(0.0, closed + 7.5 - time.monotonic()))
    before = counters()
    time.sleep(1.0)
    after = counters()
    frames = after[0] - before[0]
    share = (after[1] - before[1]) / max(1, frames) / after[2]
    if frames == 0 or share > 0.15:
        fail(f"the hint drew {frames} frames in a second, {share * 100:.0f}% of the canvas each")
    print(f"browser test: partial frames equal a whole one; a still board draws nothing, its hint "
          f"{frames} frames a second of {share * 100:.1f}% of the canvas")


def board_both_ways(browser, server, flag):
    """Level 1's still board at 3 device pixels to the CSS pixel (a
    picture's texel covers one and a half pixels, so its edges are sampled
    between texels), drawn whole twice: as the page draws it, and with BP's
    `flag` set. The two canvases as PNG, and each frame's draw calls and
    pixels of large draws left undrawn under later opaque shapes."""
    browser.set_scale(WIDTH, HEIGHT, 3)
    browser.navigate(page_url(server, ["--seed", SEED, "--level", "1", "1"], extra=[("nosw", "1")]))
    wait_for(browser, lambda s: s["first"] is not None, "the level did not start")
    time.sleep(1.5)
    browser.tap(160, 432)  # the intro's close button; the hint waits five seconds
    time.sleep(2.5)
    pictures, counts = [], []
    for on in ("false", "true"):
        frames, calls, hidden = browser.evaluate(f"BP.{flag} = {on}; BP.events.push({{type: 7}}); "
                                                 "[BP.framesDrawn, BP.drawCalls, BP.pixelsHidden]")
        wait_for(browser, lambda s: browser.evaluate("BP.framesDrawn") > frames, "the board was not drawn again", 10)
        time.sleep(0.2)
        counts.append(browser.evaluate(f"[BP.drawCalls - {calls}, BP.pixelsHidden - {hidden}]"))
        pictures.append(base64.b64decode(browser.evaluate("BP.canvas.toDataURL('image/png')").split(",", 1)[1]))
    browser.evaluate(f"BP.{flag} = false")
    browser.set_scale(WIDTH, HEIGHT, 1)
    return pictures, counts


def same_pictures(pictures, what, out, names):
    """Only the last bit of a texture coordinate may differ (1 in 255 at most)."""
    for name, picture in zip(names, pictures):
        (out / f"browser-{name}.png").write_bytes(picture)
    share, _ = png.compare(png.read(pictures[0]), png.read(pictures[1]), 1)
    if share > 0.0001:
        fail(f"{what} in {share * 100:.2f}% of pixels (see {out}/browser-{names[0]}.png)")


def atlas_check(browser, server, out):
    """The board drawn from the atlas and with each picture from its own
    texture: the same picture, the first in far fewer draw calls."""
    pictures, counts = board_both_ways(browser, server, "atlasOff")
    same_pictures(pictures, "the board drawn from the atlas differs from it drawn from each picture's texture",
                  out, ("atlas-atlas", "atlas-own"))
    calls = [c[0] for c in counts]
    if calls[0] * 2 > calls[1]:
        fail(f"the board drawn whole from the atlas took {calls[0]} draw calls, from each picture's texture {calls[1]}")
    print(f"browser test: the board from the atlas equals it from each picture's texture, in {calls[0]} draw calls "
          f"against {calls[1]}")


def cover_check(browser, server, out):
    """The board drawn with its backdrop only where the cells leave it
    showing, and drawn whole: the same picture, most of the backdrop
    under the board not drawn."""
    pictures, counts = board_both_ways(browser, server, "coverOff")
    same_pictures(pictures, "the board drawn without what its cells hide differs from it drawn whole",
                  out, ("cover-cut", "cover-whole"))
    hidden, whole = counts[0][1], counts[1][1]
    board = (260 * 3 / 320 * 390) ** 2  # about the board's area in canvas pixels
    if hidden < board / 2 or whole != 0:
        fail(f"a whole frame of the board left {hidden} pixels of large draws undrawn under opaque shapes "
             f"(and {whole} with that turned off)")
    print(f"browser test: the board drawn without what its cells hide ({hidden} pixels) equals it drawn whole")


def two_tabs_check(browser, site, root):
    """Each tab wins level 1 in a mode of its own. The tab that wins last
    opened before the other's win was saved: it must not write its old copy
    of the saved files over that win. A tab that handed its files over to
    another is touched to play again, as a player would."""
    board = (root / "tests" / "game" / "scripts" / "win_in_one.txt").read_text()
    mode = {"first": "2", "second": "3"}
    for last in ("first", "second"):
        server = chromium.SiteServer(site)  # an origin of its own, so storage starts empty
        second = chromium.Tab(browser, WIDTH, HEIGHT)
        tabs = {"first": browser, "second": second}
        try:
            browser.set_scale(WIDTH, HEIGHT, 1)
            for name in ("first", "second"):
                url = page_url(server, ["--headless", "--seed", SEED, "--level", mode[name], "1"], "\n".join(WIN) + "\n", hold=True,
                               extra=[("board", board), ("nosw", "1")])
                tabs[name].navigate(url)
                wait_for(tabs[name], lambda s: s["shot"] == "wait" and s["status"] != "elsewhere",
                         f"the {name} tab did not start")
            for name in [n for n in ("first", "second") if n != last] + [last]:
                tab = tabs[name]
                if state(tab)["status"] == "elsewhere":
                    said = tab.evaluate("document.getElementById('status').textContent")
                    if "another tab" not in said:
                        fail(f"a tab that handed its saved files over says '{said}'")
                    tab.tap(WIDTH // 2, HEIGHT // 2)
                    wait_for(tab, lambda s: s["shot"] == "wait" and s["status"] != "elsewhere",
                             f"the {name} tab did not start again when touched")
                tab.evaluate("BP.resume()")
                wait_for(tab, lambda s: s["status"] in ("ended", "elsewhere"), f"the {name} tab's win did not end")
                if state(tab)["code"] != 0:
                    fail(f"the {name} tab's win ended with {state(tab)['code']}")
            levels = stored_levels(second) or {}
            scores = {n: levels.get(mode[n], {}).get("1", {}).get("score", 0) for n in mode}
            if not all(scores.values()):
                fail(f"a win was lost with two tabs open (the tab opened {last} won last): "
                     f"level 1's stored scores by tab {scores}")
        finally:
            second.close()
            server.stop()
    print("browser test: two tabs of one origin keep both wins, whichever tab wins last")


def language_check(browser, server):
    """A page opened plainly in a browser that asks for German first: the game
    takes the browser's language list and comes up in German."""
    tab = chromium.Tab(browser, WIDTH, HEIGHT)
    try:
        agent = browser.call("Browser.getVersion")["userAgent"]
        tab.call("Emulation.setUserAgentOverride", session=True, userAgent=agent, acceptLanguage="de-AT,de,en")
        mark = len(browser.console)
        tab.navigate(page_url(server, ["--seed", SEED], "at 3000 quit\n", extra=[("nosw", "1")]))
        wait_for(tab, lambda s: s["status"] == "ended", "the run in a German browser did not end")
        asked = tab.evaluate("navigator.languages")
        said = [line for line in browser.console[mark:] if "system's languages" in line]
        if not said or '"de"' not in said[0]:
            fail(f"a browser asking for {asked} started the game in another language: {said or 'no line says which'}")
    finally:
        tab.close()
    print(f"browser test: a browser asking for {asked} plays in German")


# The file an update changes beside the page (read before the first frame).
CHANGED = "assets/fonts/languages.json"


def site_version(folder, version, marker):
    """A copy of the site made into another version: its build id in the
    asset list and the service worker changed, a mark on its page, and
    CHANGED changed (a line more), each with its new content hash in the
    worker's list as make_site.py writes it."""
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "web"))
    import make_site  # noqa: E402 (web/, for the content hash)
    old = json.loads((folder / "assets.json").read_text())["version"]
    for name in ("assets.json", "sw.js"):
        (folder / name).write_text((folder / name).read_text().replace(old, version))
    page = (folder / "index.html").read_text()
    (folder / "index.html").write_text(page.replace("<head>", f'<head>\n<meta name="build" content="{marker}">', 1))
    (folder / CHANGED).write_text((folder / CHANGED).read_text() + "\n")
    worker = (folder / "sw.js").read_text()
    for key, name in (("./", "index.html"), (CHANGED, CHANGED), ("assets.json", "assets.json")):
        worker = re.sub(f'"{re.escape(key)}":"[0-9a-f]+"',
                        f'"{key}":"{make_site.content_hash((folder / name).read_bytes())}"', worker)
    (folder / "sw.js").write_text(worker)


def update_check(browser, site, root, work):
    """A player wins a level on version A of the site, which its service
    worker keeps; B is published; the player's next launch runs B (the page
    may load itself again once), with the win still saved and A's cache gone,
    having fetched again only what B changed: a file whose content is the
    same in both comes from A's cache."""
    served = work / "served"
    shutil.copytree(site, served)
    server = chromium.SiteServer(served)  # an origin of its own
    try:
        browser.set_scale(WIDTH, HEIGHT, 1)
        board = (root / "tests" / "game" / "scripts" / "win_in_one.txt").read_text()
        browser.navigate(page_url(server, ["--headless", "--seed", SEED, "--level", "2", "1"], "\n".join(WIN[1:]) + "\n",
                                  extra=[("board", board)]))
        wait_for(browser, lambda s: s["status"] == "ended", "version A's win did not end")
        deadline = time.monotonic() + 60
        while not browser.evaluate("BP.keptForOffline && !!navigator.serviceWorker.controller"):
            if time.monotonic() > deadline:
                fail("version A was not kept by its service worker within a minute")
            time.sleep(0.2)
        before = (stored_levels(browser) or {}).get("2", {}).get("1", {}).get("score", 0)
        if not before:
            fail("version A's win was not saved")
        a = browser.evaluate("BP.version")
        b = a[::-1]
        shutil.rmtree(served)
        shutil.copytree(site, served)
        site_version(served, b, "B")
        kept_a = {p for p, code in server.requests if code == 200}
        mark = len(server.requests)
        browser.navigate(page_url(server, ["--seed", SEED]))
        deadline = time.monotonic() + 60
        while True:
            running = browser.evaluate("""window.BP && BP.firstFrameMs !== null ?
                [BP.version, (document.querySelector('meta[name=build]') || {}).content || 'A'] : null""")
            if running and running[0] == b and running[1] == "B":
                break
            if time.monotonic() > deadline:
                fail(f"the launch after version B was published runs {running} (version, page), not B")
            time.sleep(0.2)
        deadline = time.monotonic() + 60
        while not browser.evaluate("BP.keptForOffline"):  # everything B may open, kept too
            if time.monotonic() > deadline:
                fail("version B did not keep the how-to pages for offline play within a minute")
            time.sleep(0.2)
        game = json.loads(browser.evaluate("new TextDecoder().decode(FS.readFile('/documents/levels.json'))"))
        after = game.get("2", {}).get("1", {}).get("score", 0)
        kept = browser.evaluate("caches.keys()")
        if after != before or kept != ["brindlepop-" + b]:
            fail(f"after the update the game reads level 1's score {after} (saved: {before}); caches {kept}")
        # Asked of the server at all (answered whole, or "not modified"
        # from the browser's own copy).
        fetched_b = {p for p, code in server.requests[mark:] if code in (200, 304)}
        changed = {"/", "/index.html", "/sw.js", "/assets.json", "/" + CHANGED}
        again = sorted((fetched_b & kept_a) - changed)
        if again or "/" + CHANGED not in fetched_b:
            fail(f"the update fetched again {len(again)} files it kept unchanged ({again[:5]}); the file it changed "
                 f"{'was' if '/' + CHANGED in fetched_b else 'was not'} fetched")
    finally:
        server.stop()
    print(f"browser test: an update is taken at the next launch, the saved win kept and the old version's files "
          f"dropped; it asked for {len(fetched_b)} files ({len(fetched_b & kept_a)} of the {len(kept_a)} version A fetched)")


def how_to_pages(site):
    """The site's how-to pages at one device pixel per CSS pixel."""
    files = json.loads((site / "assets.json").read_text())["files"]
    return sorted("/assets/" + f.get("src", f["name"]) for f in files
                  if f["when"] == "open" and "@2x" not in f["name"] and "lang" not in f)


def until_menu(browser, out, native_menu, name):
    """Waits (up to 15 s) for the page to show the main menu, within a loose
    bound of the native one (its windmill turns in real time here), and for
    its entrance to end."""
    deadline = time.monotonic() + 15
    while True:
        data = browser.screenshot(WIDTH, HEIGHT)
        (out / f"browser-{name}.png").write_bytes(data)
        if png.compare(png.read(data), native_menu, THRESHOLD)[1] < 14:
            break
        if time.monotonic() > deadline:
            fail(f"the main menu did not show (see {out}/browser-{name}.png)")
        time.sleep(0.3)
    time.sleep(2)


def offline_check(browser, site, out, native_menu):
    """Opens the page plainly on an origin of its own (a first visit), turns
    the sound off and on again on the menu (a save of the settings), lets
    the service worker keep the site, stops the server and reloads: the game
    must still draw its first frame, read the settings back, and have every
    how-to page."""
    server = chromium.SiteServer(site)
    browser.set_scale(WIDTH, HEIGHT, 1)
    mark = len(server.requests)
    browser.navigate(page_url(server, ["--seed", SEED]))
    ready = "navigator.serviceWorker.ready.then(r => !!r.active && r.active.state === 'activated')"
    deadline = time.monotonic() + 60
    while not browser.evaluate(ready, timeout=60):
        if time.monotonic() > deadline:
            fail("the service worker did not become active")
        time.sleep(0.2)
    first = None
    while time.monotonic() < deadline:
        s = state(browser)
        if s and s["first"] is not None:
            first = s["first"]
            break
        time.sleep(0.1)
    until_menu(browser, out, native_menu, "first-visit-menu")
    for _ in range(2):
        browser.tap(70, 22)  # the speaker
        time.sleep(0.7)
    # The saved files reached IndexedDB whole: the settings the game saved
    # are there, and no temporary file of an atomic save.
    keys = browser.evaluate("""new Promise(done => {
        const q = indexedDB.open('/documents');
        q.onerror = () => done(null);
        q.onsuccess = () => { const k = q.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
                              k.onsuccess = () => done(k.result); k.onerror = () => done(null); }; })""")
    names = sorted(k.rsplit("/", 1)[-1] for k in keys or [])
    if "settings.json" not in names or any(".tmp-" in n for n in names):
        fail(f"the browser's storage holds {names}, not the saved files alone")
    # Once idle, the page keeps the how-to pages too, for offline play.
    deadline = time.monotonic() + 60
    while not browser.evaluate("BP.keptForOffline"):
        if time.monotonic() > deadline:
            fail("the page did not keep the how-to pages for offline play within a minute")
        time.sleep(0.2)
    # A first visit fetches each file once (the service worker keeps what
    # the page fetched), the pictures of one density, no font of another
    # language's own, and every how-to page of it (in the background, once
    # the rest has come).
    fetched = [path for path, code in server.requests[mark:] if code == 200]
    twice = sorted({p for p in fetched if fetched.count(p) > 1})
    unwanted = [p for p in fetched if "@2x" in p or p in language_fonts(site)]
    pages = how_to_pages(site)
    if twice or unwanted or not set(pages) <= set(fetched):
        fail(f"a first visit fetched {twice} twice, {unwanted[:5]} it does not show, and not "
             f"{sorted(set(pages) - set(fetched))[:5]}")
    server.stop()
    browser.reload()
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        s = state(browser)
        if s and s["status"] == "failed":
            fail("the page did not start again with the server stopped")
        if s and s["first"] is not None:
            break
        time.sleep(0.1)
    else:
        fail("no frame was drawn after reloading with the server stopped")
    kept = browser.evaluate("FS.readdir('/documents')")
    if "settings.json" not in kept:
        fail(f"the saved files were not read back from the browser's storage: {kept}")
    here = browser.evaluate("Promise.all(%s.map(u => fetch(u.substring(1)).then(r => r.ok, () => false)))"
                            % json.dumps(pages))
    if not all(here):
        fail(f"offline, the how-to pages {[p for p, ok in zip(pages, here) if not ok][:5]} are missing")
    time.sleep(1.5)
    shot = out / "browser-offline.png"
    shot.write_bytes(browser.screenshot(WIDTH, HEIGHT))
    _, _, rows = png.read(shot.read_bytes())
    lit = sum(1 for row in rows for x in range(0, len(row), 3) if max(row[x:x + 3]) > 40)
    if lit < WIDTH * HEIGHT // 50:
        fail(f"the page reloaded offline but drew almost nothing (see {shot})")
    return first


def offline_how_to_check(browser, out, native_menu, native_howto):
    """Offline, the how-to book (never opened online) shows its first page."""
    until_menu(browser, out, native_menu, "offline-menu")
    browser.tap(160, 415)
    time.sleep(2)
    data = browser.screenshot(WIDTH, HEIGHT)
    (out / "browser-offline-howto.png").write_bytes(data)
    gap = png.compare(png.read(data), native_howto, THRESHOLD)[1]
    print(f"browser test: offline, the how-to book's first page differs from the native one by {gap:.1f}")
    if gap > OFFLINE_HOWTO:
        fail(f"offline, the how-to book did not show its first page (a mean difference of {gap:.1f}; "
             f"see {out}/browser-offline-howto.png)")
    browser.key("Escape", "Escape", 27)


def input_check(browser, out, native_menu):
    """On the page running in real time: a finger on Play opens the mode
    selection (and lets the page make sound); Escape, and then the
    browser's own back (a phone's back gesture), go back to the menu. Each
    step waits, up to ten seconds, for the screen it should bring."""
    def picture(name):
        data = browser.screenshot(WIDTH, HEIGHT)
        (out / f"browser-{name}.png").write_bytes(data)
        return png.read(data)

    def until(name, ok, what):
        deadline = time.monotonic() + 10
        while True:
            p = picture(name)
            if ok(p):
                return p
            if time.monotonic() > deadline:
                fail(f"{what} (see {out}/browser-{name}.png)")
            time.sleep(0.3)

    def far(a, b):
        return png.compare(a, b, THRESHOLD)[1]

    # The menu is up once the page is within a loose bound of the native
    # menu (its windmill turns in real time here).
    until("input-menu", lambda p: far(p, native_menu) < 14, "the main menu did not show")
    time.sleep(2)  # its entrance ends
    menu = picture("input-menu")
    browser.tap(160, 320)
    until("input-modes", lambda p: far(p, menu) > 25, "a touch on Play did not open the mode selection")
    time.sleep(1.5)  # the buttons settle, so the back key is taken
    modes = picture("input-modes")
    if not browser.evaluate("BP.audio !== null && BP.audio.state === 'running' && BP.sounds.some(Boolean)"):
        fail("the page cannot make sound after a touch (no running AudioContext or no decoded sound)")
    # Hidden (the player switched apps), the tab makes no sound; shown again, it plays on.
    sound = browser.evaluate("""new Promise(done => {
        const show = hidden => { Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
                                 document.dispatchEvent(new Event('visibilitychange')); delete document.hidden; };
        show(true);
        setTimeout(() => { const away = BP.audio.state; show(false);
                           setTimeout(() => done([away, BP.audio.state]), 300); }, 300); })""")
    if sound != ["suspended", "running"]:
        fail(f"the sound while the tab was hidden and once shown again: {sound}, not suspended and running")
    browser.key("Escape", "Escape", 27)
    gap = far(modes, menu)

    # Back on the menu: nearer to it than to the mode selection (its logos
    # drop in again and the windmill has turned on, so not equal).
    def on_menu(p):
        return far(p, menu) < far(p, modes) / 2

    until("input-back", on_menu, "Escape did not go back to the main menu")
    time.sleep(1.5)
    browser.tap(160, 320)
    until("input-modes-again", lambda p: far(p, modes) < far(p, menu) / 2,
          "a touch on Play did not open the mode selection again")
    time.sleep(1.5)
    browser.evaluate("history.back()")
    until("input-history-back", on_menu, "the browser's back did not go back to the menu")
    print(f"browser test: a touch on Play opens the mode selection (a difference of {gap:.0f}) with "
          "sound running; Escape and the browser's back bring the menu back")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    site, exe = Path(sys.argv[1]), sys.argv[2]
    out = Path(sys.argv[3]) if len(sys.argv) == 4 else Path(tempfile.mkdtemp(prefix="brindlepop-web-"))
    out.mkdir(parents=True, exist_ok=True)
    executable = chromium.find_chromium()
    if not executable:
        fail("no chromium on PATH")
    if not (site / "index.html").is_file():
        fail(f"no site in {site} (tools/build-web makes it)")
    started = time.monotonic()
    root = Path(__file__).resolve().parent.parent.parent
    server = chromium.SiteServer(site, {"/promote/": root / "tools" / "promo_site"})
    browser = None
    failures = []
    try:
        with tempfile.TemporaryDirectory(prefix="brindlepop-native-") as work:
            native = native_shots(exe, out, Path(work), server)
        browser = chromium.Browser(executable, WIDTH, HEIGHT)
        shots = {}
        for run in RUNS:
            if run == "language":
                shots.update(language_choice_run(browser, site, out))
            else:
                shots.update(browser_run(browser, server, run, out))
        for name in SHOTS:
            if name not in shots:
                fail(f"the browser took no '{name}' shot")
            a, b = png.read(Path(native[name]).read_bytes()), png.read(Path(shots[name]).read_bytes())
            share, mean = png.compare(a, b, THRESHOLD)
            block = png.worst_block(a, b)
            max_share, max_mean, max_block = LOOSER.get(name, (MAX_SHARE, MAX_MEAN, MAX_BLOCK))
            ok = share <= max_share and mean <= max_mean and block <= max_block
            if name in PICTURE_PART:
                box, max_part = PICTURE_PART[name]
                part = png.compare(png.crop(a, *box), png.crop(b, *box), THRESHOLD)[1]
                print(f"browser test: {name}: its picture's part differs by a mean of {part:.2f}")
                ok = ok and part <= max_part
            print(f"browser test: {name}: {share * 100:.2f}% of pixels differ by more than {THRESHOLD}, "
                  f"mean difference {mean:.2f}, worst 4x4 block {block:.0f} ({'ok' if ok else 'too different'})")
            if not ok:
                (out / f"diff-{name}.png").write_bytes(png.diff_image(a, b))
                failures.append(name)
        # The sounds come after the first frame, timed meanwhile by the
        # lengths in the asset list: each must be the length the game reads
        # from the file once it has come (the page logs one that is not).
        wrong = [line for line in browser.console if "of the asset list" in line]
        if wrong:
            fail(f"the asset list gives sounds other lengths than their files: {wrong[:3]}")
        late_names_check(browser, site, out, png.read(Path(shots["languages"]).read_bytes()))
        published_check(browser, server)
        two_tabs_check(browser, site, root)
        dropped_requests_check(browser, site)
        lost_context_check(browser, server, png.read(Path(native["menu"]).read_bytes()), out)
        bars_check(browser, server, out)
        dimmed_bars_check(browser, server, out)
        windmill_check(browser, server, out)
        stats_check(browser, server, out)
        late_picture_check(browser, site, out)
        missing_page_check(browser, site, out, png.read(Path(native["howto"]).read_bytes()))
        partial_frames_check(browser, server, out)
        atlas_check(browser, server, out)
        cover_check(browser, server, out)
        with tempfile.TemporaryDirectory(prefix="brindlepop-update-") as work:
            update_check(browser, site, root, Path(work))
        language_check(browser, server)
        first = offline_check(browser, site, out, png.read(Path(native["menu"]).read_bytes()))
        print(f"browser test: offline reload works; first frame {first:.0f} ms after navigation (online)")
        offline_how_to_check(browser, out, png.read(Path(native["menu"]).read_bytes()),
                             png.read(Path(native["howto"]).read_bytes()))
        input_check(browser, out, png.read(Path(native["menu"]).read_bytes()))
    except Exception:
        if browser:
            print("browser console:\n  " + "\n  ".join(browser.console[-30:]))
        raise
    finally:
        if browser:
            browser.close()
        server.stop()
    if failures:
        print("browser console:\n  " + "\n  ".join(browser.console[-30:]))
        fail(f"{', '.join(failures)} differ from the native headless shots; pictures and differences in {out}")
    print(f"browser test: passed in {time.monotonic() - started:.0f} s; pictures in {out}")


if __name__ == "__main__":
    main()
