# Shared by the web scripts (sourced, not run): where the library cache lives, which library
# versions it holds, and the toolchain settings every web build uses.
# Environment: HEXFRAY_WEB_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/hexfray-web),
# HEXFRAY_WEB_JOBS (default: every core).

web_cache="${HEXFRAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hexfray-web}"
web_jobs="${HEXFRAY_WEB_JOBS:-$(nproc)}"

# Debian source packages, pinned: the cache folder's name carries this list, so a change of
# version (or of how the libraries are configured, web_deps_rev) builds a fresh one.
web_sources=(
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2=2.26.5+dfsg-1
  libsdl2-image=2.6.3+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  sqlite3=3.40.1-2+deb12u2
)
web_deps_rev=2
web_prefix="$web_cache/deps-$(printf '%s\n' "$web_deps_rev" "${web_sources[@]}" | sha256sum | cut -c1-12)"

# Debian's emscripten runs its optimiser with the node on PATH, which needs Debian's node
# modules when that node is not Debian's own.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# emcmake hands CMake a node flag that a newer node refuses, and the generated loader would
# try fetch() on a file path; CMake runs test programs through this wrapper instead.
web_node_wrapper="$web_cache/bin/node"

web_packages=(emscripten dpkg-dev tcl xz-utils nlohmann-json3-dev wesnoth-1.16-data)

web_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "web: needs root for: $*" >&2
    return 1
  fi
}

# Installs the Debian packages named that are missing; a ready machine installs nothing.
web_install() {
  local missing=() package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "web: installing ${missing[*]}" >&2
  web_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
  web_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

web_make_node_wrapper() {
  mkdir -p "$(dirname "$web_node_wrapper")"
  local node
  node=$(command -v node || command -v nodejs)
  cat >"$web_node_wrapper.tmp" <<WRAPPER
#!/bin/sh
# Drops the flags a newer node refuses; see tools/web-common.sh.
for a in "\$@"; do
  shift
  case "\$a" in --experimental-wasm-threads|--experimental-wasm-bulk-memory) ;; *) set -- "\$@" "\$a" ;; esac
done
exec "$node" --no-experimental-fetch "\$@"
WRAPPER
  chmod +x "$web_node_wrapper.tmp"
  mv "$web_node_wrapper.tmp" "$web_node_wrapper"
}

# CMake for the web: Debian's emscripten toolchain file, the node wrapper, and no search
# outside our own prefix (a host library must never be picked up).
web_cmake_args() {
  printf '%s\n' \
    "-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$web_node_wrapper" \
    "-DCMAKE_PREFIX_PATH=$web_prefix" \
    "-DCMAKE_FIND_ROOT_PATH=$web_prefix" \
    "-DCMAKE_INSTALL_PREFIX=$web_prefix" \
    "-DCMAKE_BUILD_TYPE=Release"
}
