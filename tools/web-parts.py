#!/usr/bin/env python3
"""Packs the web page's files in parts for web/hexfray-page.js to bring in order.

Usage: web-parts.py STAGE SITE WASM SCRIPT INDEX PART=LIST... [rest]

STAGE holds the files as the game reads them (its /assets and /art); each PART=LIST names a
part and a file of paths (relative to STAGE, one a line, as the game's file trace writes them
under art/) that go in it, first part first; whatever no earlier part took goes in the last
one, "rest". Each part is written plain and, where gzip makes it smaller by a tenth or more,
gzip too; the code (WASM) and the script that starts it (SCRIPT) likewise. Every file is named
by its content (hexfray-first.0123456789.data), so a name never stands for two builds' bytes.
SITE gets the files; INDEX, their index as JSON, is for tools/web-site.py.
"""
import gzip
import hashlib
import json
import os
import sys


def gzipped(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


def versioned(name, data):
    """The name with the content's digest before its extension: hexfray.0123456789.wasm."""
    stem, dot, extension = name.partition(".")
    return stem + "." + hashlib.sha256(data).hexdigest()[:10] + dot + extension


def write_entry(site, name, data):
    """Writes one file plain and, when worth it, gzip; returns its entry in the index."""
    name = versioned(name, data)
    with open(os.path.join(site, name), "wb") as f:
        f.write(data)
    entry = {"plain": name, "plainBytes": len(data)}
    packed = gzipped(data)
    if len(packed) <= 0.9 * len(data):
        with open(os.path.join(site, name + ".gz"), "wb") as f:
            f.write(packed)
        entry.update({"gzip": name + ".gz", "gzipBytes": len(packed)})
    return entry


def main(argv):
    if len(argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    stage, site, wasm, script, index_path = argv[1:6]
    everything = []
    for folder, _, names in os.walk(stage):
        for name in names:
            everything.append(os.path.relpath(os.path.join(folder, name), stage))
    everything.sort()
    taken = set()
    parts = []
    for part in argv[6:]:
        name, _, listing = part.partition("=")
        wanted = []
        if listing:
            with open(listing) as f:
                for line in f:
                    path = line.strip()
                    if not path:
                        continue
                    if path.startswith("/"):  # a path as the page's file system has it
                        path = path.lstrip("/")
                    if os.path.isdir(os.path.join(stage, path)):
                        wanted += [p for p in everything if p.startswith(path.rstrip("/") + "/")]
                    elif os.path.isfile(os.path.join(stage, path)):
                        wanted.append(path)
        else:
            wanted = everything
        files = [p for p in dict.fromkeys(wanted) if p not in taken]
        taken.update(files)
        parts.append((name, files))

    index = {"parts": []}
    for key, path in (("wasm", wasm), ("script", script)):
        with open(path, "rb") as f:
            index[key] = write_entry(site, os.path.basename(path), f.read())
    for name, files in parts:
        data = bytearray()
        listed = []
        for path in files:
            with open(os.path.join(stage, path), "rb") as f:
                body = f.read()
            listed.append(["/" + path, len(data), len(data) + len(body)])
            data += body
        entry = write_entry(site, "hexfray-" + name + ".data", bytes(data))
        entry.update({"name": name, "files": listed})
        index["parts"].append(entry)
    with open(index_path, "w") as f:
        json.dump(index, f, separators=(",", ":"))
    for entry in [index["wasm"], index["script"]] + index["parts"]:
        print("web: %s %d bytes%s, %d files" % (
            entry.get("name", entry["plain"]), entry["plainBytes"],
            " (%d gzip)" % entry["gzipBytes"] if "gzip" in entry else "",
            len(entry.get("files", [1]))), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
