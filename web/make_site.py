#!/usr/bin/env python3
"""Writes the static site from a finished browser build: the page shell, the
module (brindlepop.js and .wasm), every asset with its list (assets.json, read
by the page at start), the manifest with the game's icons, and the service
worker with the list of every file to keep offline and a version made from
their contents. Prints the site's size, whole and gzipped."""
import gzip
import hashlib
import json
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SHELL = ["index.html", "page.js", "page.css", "manifest.webmanifest"]
ICONS = {
    "icon-256.png": "desktop/icons/256x256/apps/example.quorvane.Brindlepop.png",
    "icon-512.png": "desktop/icons/512x512/apps/example.quorvane.Brindlepop.png",
    "icon.svg": "desktop/icons/scalable/apps/example.quorvane.Brindlepop.svg",
}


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
    assets = sorted(p.relative_to(ROOT / "assets").as_posix() for p in (ROOT / "assets").rglob("*") if p.is_file())
    shutil.copytree(ROOT / "assets", site / "assets")
    (site / "assets.json").write_text(json.dumps({"files": assets}, indent=0) + "\n")

    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0" + (site / f).read_bytes())
    worker = (ROOT / "web" / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(worker)

    files.append("sw.js")
    raw = sum((site / f).stat().st_size for f in files)
    packed = sum(len(gzip.compress((site / f).read_bytes(), 9)) for f in files)
    print(f"site: {site} ({len(files)} files, {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzipped)")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_site.py BUILD_DIR SITE_DIR")
    sys.exit(main(Path(sys.argv[1]), Path(sys.argv[2])))
