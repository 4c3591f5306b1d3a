#!/usr/bin/env bash
# Writes the web page's credits (HTML, to standard output): for every Debian package whose files
# the bundle carries, its name, source package and version, its copyright notice as installed,
# and the full text of each common licence that notice points to.
# Usage: bash tools/web-credits.sh ART_ROOT FILE_LIST
set -euo pipefail
art_root="${1:?usage: web-credits.sh ART_ROOT FILE_LIST}"
list="${2:?usage: web-credits.sh ART_ROOT FILE_LIST}"

escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

mapfile -t paths < <(while IFS= read -r f; do readlink -f "$art_root/$f"; done <"$list")
mapfile -t packages < <(dpkg-query -S "${paths[@]}" 2>/dev/null | sed -n 's/^\([^:]*\): .*/\1/p' |
  tr ',' '\n' | sed 's/^ *//' | sort -u)
if [[ ${#packages[@]} -eq 0 ]]; then
  echo "web-credits: no installed package owns the bundled files" >&2
  exit 1
fi

cat <<'HEAD'
<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Hexfray: credits and licences</title>
<style>
body { font-family: sans-serif; max-width: 52em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }
pre { white-space: pre-wrap; font-size: 0.8em; background: #f4f2ec; padding: 0.8em; }
</style>
</head>
<body>
<h1>Credits and licences</h1>
<p><a href="index.html">Back to the game</a></p>
<p>Hexfray is free software: you can redistribute it and/or modify it under the terms of the
GNU General Public License as published by the Free Software Foundation, either version 3 of the
License, or (at your option) any later version. Its full text is in
<a href="LICENSE.txt">LICENSE.txt</a>.</p>
<p>The pictures, sounds and font of this page come from the Debian packages below, each
distributed under the terms its copyright notice gives.</p>
HEAD

licences=()
for package in "${packages[@]}"; do
  source=$(dpkg-query -W -f='${source:Package}' "$package")
  version=$(dpkg-query -W -f='${Version}' "$package")
  upstream=$(dpkg-query -W -f='${source:Version}' "$package")
  copyright="/usr/share/doc/$package/copyright"
  echo "<h2>$package</h2>"
  echo "<p>Debian package <b>$package</b> $version, built from the source package" \
    "<b>$source</b> $upstream.</p>"
  if [[ -f "$copyright" ]]; then
    echo "<pre>"
    escape <"$copyright"
    echo "</pre>"
    mapfile -t -O "${#licences[@]}" licences < <(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*' \
      "$copyright" | sed 's/[.]$//')
  fi
done

for licence in $(printf '%s\n' "${licences[@]}" | sort -u); do
  [[ -f "$licence" ]] || continue
  echo "<h2>$(basename "$licence")</h2>"
  echo "<pre>"
  escape <"$licence"
  echo "</pre>"
done
echo "</body>"
echo "</html>"
