#!/usr/bin/env python3
"""Makes the built page an app a phone installs and plays offline.

Usage: web-site.py PAGE SITE INDEX ICON_TOOL

PAGE is the page's own folder (web/); SITE already holds what tools/web-parts.py packed (INDEX
is its index), credits.html and LICENSE.txt. This adds the page's files under names that carry
their content's digest, the app's icons (ICON_TOOL draws them from the game's art), its
manifest, the parts' index as a script, index.html with the build's version and links, and the
service worker, which keeps every file of the build under that version. Text files also get a
gzip copy beside them, for hosts that send a file's .gz copy in its place.
"""
import gzip
import hashlib
import importlib.util
import json
import os
import re
import subprocess
import sys

# The icons phones ask for: the manifest's (an install needs 192 and 512; "maskable" ones fill a
# launcher's own shape, their picture inside its safe circle), the one a home screen of the
# other kind takes, and the tab's.
ICONS = [
    {"picture": "app.icon", "size": 192, "use": "manifest", "purpose": "any"},
    {"picture": "app.icon", "size": 512, "use": "manifest", "purpose": "any"},
    {"picture": "app.icon.maskable", "size": 192, "use": "manifest", "purpose": "maskable"},
    {"picture": "app.icon.maskable", "size": 512, "use": "manifest", "purpose": "maskable"},
    {"picture": "app.icon.maskable", "size": 180, "use": "apple-touch-icon"},
    {"picture": "app.icon", "size": 32, "use": "icon"},
]

# The page's files that are served under their own names: what a visitor types or a link names.
FIXED = ["index.html", "credits.html", "LICENSE.txt"]
WORKER = "hexfray-worker.js"
MARKER = "<!-- the build's own: its version, the app's manifest and icons, and the first frame's files asked for at once (tools/web-site.py) -->"

# Which copy of a packed file the browser takes: the page and its worker must agree, so both
# read it from the parts' index.
COPY_RULE = """self.hexfrayParts.copyOf = function (entry) {
  return typeof DecompressionStream === 'function' && entry.gzip ? entry.gzip : entry.plain;
};
"""


def load_parts_tool():
    found = importlib.util.spec_from_file_location(
        "web_parts", os.path.join(os.path.dirname(os.path.abspath(__file__)), "web-parts.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


versioned = load_parts_tool().versioned


def write(site, name, data):
    with open(os.path.join(site, name), "wb") as f:
        f.write(data)


def write_versioned(site, name, data):
    name = versioned(name, data)
    write(site, name, data)
    return name


def read(path):
    with open(path, "rb") as f:
        return f.read()


def draw_icons(site, tool):
    for icon in ICONS:
        out = os.path.join(site, "icon.png")
        subprocess.run([tool, icon["picture"], str(icon["size"]), out], check=True)
        data = read(out)
        os.remove(out)
        base = "hexfray-%s-%d.png" % (icon["picture"].replace(".", "-"), icon["size"])
        icon["file"] = write_versioned(site, base, data)


def theme_color(html):
    found = re.search(r'<meta name="theme-color" content="(#[0-9a-fA-F]{6})">', html)
    if not found:
        raise SystemExit("web-site: web/index.html has no theme-color")
    return found.group(1)


def manifest(colour):
    return {
        "id": "./",
        "name": "Hexfray",
        "short_name": "Hexfray",
        "description": "A fantasy battle puzzle: chains of hex tiles strike, cast, heal and shield.",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": colour,
        "background_color": colour,
        "icons": [{"src": i["file"], "sizes": "%dx%d" % (i["size"], i["size"]), "type": "image/png",
                   "purpose": i["purpose"]} for i in ICONS if i["use"] == "manifest"],
    }


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    page, site, index_path, tool = argv[1:5]
    with open(index_path) as f:
        index = json.load(f)
    html = read(os.path.join(page, "index.html")).decode("utf-8")
    if MARKER not in html:
        raise SystemExit("web-site: web/index.html has lost its marker for the build's links")

    draw_icons(site, tool)
    manifest_file = write_versioned(site, "hexfray.webmanifest", json.dumps(
        manifest(theme_color(html)), indent=1).encode("utf-8"))
    parts_script = ("// Written by tools/web-site.py: the game's files in the order the page brings "
                    "them,\n// and which copy of each this browser takes.\nself.hexfrayParts = "
                    + json.dumps(index, separators=(",", ":")) + ";\n" + COPY_RULE)
    named = {"hexfray-parts.js": write_versioned(site, "hexfray-parts.js", parts_script.encode("utf-8"))}
    for name in ("hexfray-page.js", "hexfray.css"):
        named[name] = write_versioned(site, name, read(os.path.join(page, name)))
    for name, now in named.items():
        if '"%s"' % name not in html:
            raise SystemExit("web-site: web/index.html does not name " + name)
        html = html.replace('"%s"' % name, '"%s"' % now)

    # The version covers every file of the build: a change anywhere makes a new one.
    digest = hashlib.sha256(html.encode("utf-8"))
    for name in sorted(os.listdir(site)):
        digest.update(name.encode("utf-8") + b"\0" + hashlib.sha256(read(os.path.join(site, name))).digest())
    digest.update(read(os.path.join(page, WORKER)))
    version = digest.hexdigest()[:12]

    links = ['<meta name="hexfray-build" content="%s">' % version,
             '<link rel="manifest" href="%s">' % manifest_file]
    for icon in ICONS:
        if icon["use"] == "icon":
            links.append('<link rel="icon" type="image/png" sizes="%dx%d" href="%s">' % (
                icon["size"], icon["size"], icon["file"]))
        elif icon["use"] == "apple-touch-icon":
            links.append('<link rel="apple-touch-icon" href="%s">' % icon["file"])
    links += ['<link rel="preload" href="%s" as="fetch" crossorigin>' % e.get("gzip", e["plain"])
              for e in (index["wasm"], index["script"], index["parts"][0])]
    write(site, "index.html", html.replace(MARKER, "\n".join(links)).encode("utf-8"))

    # The worker keeps the page's files and, from the parts' index, the packed ones.
    page_files = FIXED + sorted(named.values()) + [manifest_file] + [i["file"] for i in ICONS]
    build = {"version": version, "parts": named["hexfray-parts.js"], "fixed": FIXED,
             "files": page_files}
    worker = read(os.path.join(page, WORKER)).decode("utf-8")
    if "var build = {};" not in worker:
        raise SystemExit("web-site: web/" + WORKER + " has lost its build line")
    worker = worker.replace("var build = {};", "var build = " + json.dumps(build) + ";")
    write(site, WORKER, worker.encode("utf-8"))

    for name in ["index.html", WORKER] + list(named.values()):
        write(site, name + ".gz", gzip.compress(read(os.path.join(site, name)), compresslevel=9, mtime=0))
    print("web: build %s, %d icons, manifest %s" % (version, len(ICONS), manifest_file), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
