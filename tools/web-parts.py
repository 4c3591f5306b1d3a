#!/usr/bin/env python3
"""Packs the web page's files in parts for web/hexfray-page.js to bring in order.

Usage: web-parts.py STAGE SITE WASM PART=LIST... [rest]

STAGE holds the files as the game reads them (its /assets and /art); each PART=LIST names a
part and a file of paths (relative to STAGE, one a line, as the game's file trace writes them
under art/) that go in it, first part first; whatever no earlier part took goes in the last
one, "rest". Each part is written plain and, where gzip makes it smaller by a tenth or more,
gzip too; the code (WASM) likewise. SITE gets the parts and hexfray-parts.js, their index.
"""
import gzip
import json
import os
import sys


def gzipped(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


def write_entry(site, name, data):
    """Writes one file plain and, when worth it, gzip; returns its entry in the index."""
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
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    stage, site, wasm = argv[1], argv[2], argv[3]
    everything = []
    for folder, _, names in os.walk(stage):
        for name in names:
            everything.append(os.path.relpath(os.path.join(folder, name), stage))
    everything.sort()
    taken = set()
    parts = []
    for spec in argv[4:]:
        name, _, listing = spec.partition("=")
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
    with open(wasm, "rb") as f:
        index["wasm"] = write_entry(site, os.path.basename(wasm), f.read())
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
    with open(os.path.join(site, "hexfray-parts.js"), "w") as f:
        f.write("// Written by tools/web-parts.py: the game's files in the order the page brings them.\n")
        f.write("window.hexfrayParts = " + json.dumps(index, separators=(",", ":")) + ";\n")
    for entry in [index["wasm"]] + index["parts"]:
        print("web: %s %d bytes%s, %d files" % (
            entry.get("name", "code"), entry["plainBytes"],
            " (%d gzip)" % entry["gzipBytes"] if "gzip" in entry else "",
            len(entry.get("files", [1]))), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
