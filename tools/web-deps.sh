#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 and its image, font and mixer companions,
# FreeType, SQLite) from Debian's source packages at pinned versions, into a cache folder
# outside the repository. A complete cache is left as it is.
# Environment: see tools/web-common.sh (HEXFRAY_WEB_CACHE, HEXFRAY_WEB_JOBS).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/web-common.sh"

if [[ -f "$web_prefix/complete" ]]; then
  echo "web-deps: libraries ready in $web_prefix" >&2
  exit 0
fi

web_install "${web_packages[@]}"

# apt-get source needs source lines; add them beside the binary ones, same mirrors and suites.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "web-deps: adding source package lines" >&2
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    sed -e 's/^Types: deb$/Types: deb-src/' "$f" |
      web_as_root tee "/etc/apt/sources.list.d/hexfray-src-$(basename "$f")" >/dev/null
  done
  if [[ -f /etc/apt/sources.list ]] && grep -qE '^deb ' /etc/apt/sources.list; then
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list |
      web_as_root tee /etc/apt/sources.list.d/hexfray-src.list >/dev/null
  fi
  web_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
fi

web_make_node_wrapper
work="$web_prefix.work"
rm -rf "$work" "$web_prefix"
mkdir -p "$work" "$web_prefix"/{include,lib/pkgconfig}
log="$work/build.log"
echo "web-deps: building into $web_prefix (log $log)" >&2
started=$SECONDS

(cd "$work" && apt-get source -q "${web_sources[@]}") >>"$log" 2>&1 || {
  tail -20 "$log" >&2
  echo "web-deps: could not get the source packages" >&2
  exit 1
}
src() { find "$work" -maxdepth 1 -type d -name "$1" | head -1; }

mapfile -t cmake_args < <(web_cmake_args)
# The sources' paths as the code names them (an assertion's file) start at the package's own
# folder: the page carries no folder of the machine that built it.
prefix_map="-ffile-prefix-map=$work/="
build_cmake() {
  local name=$1 dir=$2
  shift 2
  echo "web-deps: $name" >&2
  emcmake_env cmake -S "$dir" -B "$work/build-$name" -G Ninja "${cmake_args[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$prefix_map" "$@" >>"$log" 2>&1 &&
    cmake --build "$work/build-$name" -j"$web_jobs" >>"$log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$log" 2>&1 || {
    tail -30 "$log" >&2
    echo "web-deps: $name failed" >&2
    exit 1
  }
}
emcmake_env() { env EMCC_SKIP_SANITY_CHECK=1 "$@"; }

build_cmake freetype "$(src 'freetype-2*')" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# Only what a browser build uses: video, rendering, events, audio, timers and files.
build_cmake sdl2 "$(src 'libsdl2-2*')" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_LOADSO=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
  -DSDL_DISKAUDIO=OFF -DSDL_OPENGL=OFF -DSDL_CCACHE=OFF

sdl_dir="-DSDL2_DIR=$web_prefix/lib/cmake/SDL2"
# Its own PNG and JPEG readers: no libpng, zlib or libjpeg to build.
build_cmake sdl2-image "$(src 'libsdl2-image-2*')" "$sdl_dir" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

build_cmake sdl2-ttf "$(src 'libsdl2-ttf-2*')" "$sdl_dir" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# Its own Vorbis decoder, and WAV: the sounds are ogg and wav.
build_cmake sdl2-mixer "$(src 'libsdl2-mixer-2*')" "$sdl_dir" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF

# SQLite: the source package has no amalgamation; its own tool (tclsh) makes one on the host.
echo "web-deps: sqlite" >&2
sqlite_src="$(src 'sqlite3-3*')"
(
  mkdir -p "$work/build-sqlite-host" && cd "$work/build-sqlite-host" &&
    "$sqlite_src/configure" --disable-tcl >/dev/null && make -j"$web_jobs" sqlite3.c &&
    emcc -O2 "$prefix_map" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
      -c sqlite3.c -o sqlite3.o && emar rcs "$web_prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$web_prefix/include/"
) >>"$log" 2>&1 || {
  tail -30 "$log" >&2
  echo "web-deps: sqlite failed" >&2
  exit 1
}

# The JSON library is headers only: a copy keeps the web build from searching the host.
cp -r /usr/include/nlohmann "$web_prefix/include/"
mkdir -p "$web_prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$web_prefix/share/cmake/"

# pkg-config files that name every library by its full path: a bare -lSDL2_mixer would make
# emscripten switch on its own downloading copy. The companions' static builds install none.
write_pc() {
  local name=$1 desc=$2 cflags=$3 libs=$4 requires=${5:-}
  cat >"$web_prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$web_prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: $name
Description: $desc (static, for the web build)
Version: 0
Requires: $requires
Cflags: $cflags
Libs: $libs
PC
}
rm -f "$web_prefix"/lib/pkgconfig/*.pc
write_pc sdl2 "SDL2" "-I\${includedir}/SDL2" "\${libdir}/libSDL2.a"
write_pc freetype2 "FreeType" "-I\${includedir}/freetype2" "\${libdir}/libfreetype.a"
write_pc SDL2_image "SDL2_image" "-I\${includedir}/SDL2" "\${libdir}/libSDL2_image.a" sdl2
write_pc SDL2_ttf "SDL2_ttf" "-I\${includedir}/SDL2" "\${libdir}/libSDL2_ttf.a" "sdl2 freetype2"
write_pc SDL2_mixer "SDL2_mixer" "-I\${includedir}/SDL2" "\${libdir}/libSDL2_mixer.a" sdl2
write_pc sqlite3 "SQLite" "-I\${includedir}" "\${libdir}/libsqlite3.a"

for lib in libSDL2.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libfreetype.a libsqlite3.a; do
  [[ -f "$web_prefix/lib/$lib" ]] || {
    echo "web-deps: $lib is missing after the build" >&2
    exit 1
  }
done
rm -rf "$work"
touch "$web_prefix/complete"
echo "web-deps: done in $((SECONDS - started)) s" >&2
