#!/usr/bin/env bash
# Builds the libraries of the browser build with Emscripten, from Debian's source packages
# (`apt-get source`), into a cache folder outside the source tree that later builds reuse:
# SDL2, Bullet, Recast/Detour, libogg, libvorbis (with libvorbisfile, which decodes the
# package's sounds), libtheora (decoder) and libsndfile (WAV only).
# OpenAL and OpenGL ES come from Emscripten itself (Web Audio, WebGL 2). The header-only
# libraries (glm, nlohmann/json, tinygltf, stb) are copied from their installed Debian packages.
#
# Cache: $LOCURA_WEB_CACHE, else $XDG_CACHE_HOME/locura-web, else ~/.cache/locura-web.
# Each library is built once (a stamp per library); delete the cache folder to start over.
set -euo pipefail
cache=${LOCURA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/locura-web}
prefix=$cache/prefix
src=$cache/src
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$src"
jobs=$(nproc 2>/dev/null || echo 2)
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

# The tools: Emscripten, the source-package tools, and the headers copied below.
need=(emscripten dpkg-dev cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Source packages need a deb-src line beside the binary ones.
src_list=/etc/apt/sources.list.d/locura-deb-src.sources
if [ ! -f "$src_list" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | $sudo_cmd tee "$src_list" >/dev/null
  missing+=(apt-update)
fi
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  pkgs=("${missing[@]/apt-update/}")
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends ${pkgs[@]+"${pkgs[@]}"}
fi

# The source of Debian package $1, unpacked once under $src; prints its folder.
source_of() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { echo "apt-get source $pkg failed" >&2; exit 1; }
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
  fi
  echo "$dir"
}

built() { [ -f "$cache/stamps/$1" ]; }
mark() { mkdir -p "$cache/stamps"; touch "$cache/stamps/$1"; }

# A CMake project of Debian source $1 built with Emscripten and installed into the prefix.
cmake_lib() {
  local pkg=$1; shift
  built "$pkg" && return 0
  echo "web libraries: building $pkg"
  local dir
  dir=$(source_of "$pkg")
  rm -rf "$cache/build/$pkg"
  emcmake cmake -S "$dir" -B "$cache/build/$pkg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build-$pkg.log" 2>&1
  cmake --build "$cache/build/$pkg" -j "$jobs" >>"$cache/build-$pkg.log" 2>&1
  cmake --install "$cache/build/$pkg" >>"$cache/build-$pkg.log" 2>&1
  mark "$pkg"
}

cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
# Debian's mirror may not serve every source package; without Recast/Detour the browser build
# leaves navigation out (scripts/web.sh says so) rather than take the library from elsewhere.
if (cd "$src" && apt-get source -qq --download-only recastnavigation >/dev/null 2>&1) || built recastnavigation; then
  cmake_lib recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
else
  echo "web libraries: Debian's source of recastnavigation cannot be fetched; the browser build has no navigation" >&2
fi
# libsndfile reads WAV only here (without its codec libraries); the package's Vorbis sounds
# go through libvorbisfile.
cmake_lib libsndfile -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=OFF \
  -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DINSTALL_PKGCONFIG_MODULE=ON

# A C library of Debian source $1 compiled file by file (their own builds probe the compiler
# in ways Emscripten's does not answer: libogg's CMake finds "no 16 bit type", libtheora's is
# autotools from 2009): $2 the library, $3 the pkg-config name and what it requires, then
# the C files (below the source folder) and, after "--", extra compiler flags. Each library
# has its own stamp, so one source package may give several.
c_lib() {
  local pkg=$1 lib=$2 pc=$3; shift 3
  built "lib$lib" && return 0
  echo "web libraries: building lib$lib from $pkg"
  local dir files=() flags=() f
  dir=$(source_of "$pkg")
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$1"); shift; done
  [ $# -gt 0 ] && shift && flags=("$@")
  local obj=$cache/build/lib$lib
  rm -rf "$obj" && mkdir -p "$obj"
  for f in "${files[@]}"; do
    emcc -O2 -w -I"$dir/include" -I"$prefix/include" ${flags[@]+"${flags[@]}"} -c "$dir/$f" -o "$obj/$(basename "$f" .c).o"
  done
  emar rcs "$prefix/lib/lib$lib.a" "$obj"/*.o
  local name=${pc%% *} requires=${pc#* }
  [ "$requires" = "$pc" ] && requires=""
  printf 'prefix=%s\nName: %s\nDescription: %s for the browser build\nVersion: %s\nRequires: %s\nLibs: -L${prefix}/lib -l%s\nCflags: -I${prefix}/include\n' \
    "$prefix" "$name" "$name" "$(basename "$dir" | sed "s/^$pkg-//; s/+.*//")" "$requires" "$lib" >"$prefix/lib/pkgconfig/$name.pc"
  mark "lib$lib"
}

ogg_dir=$(source_of libogg)
mkdir -p "$prefix/include/ogg"
cp "$ogg_dir"/include/ogg/ogg.h "$ogg_dir"/include/ogg/os_types.h "$prefix/include/ogg/"
# What libogg's configure would write for a 32-bit wasm target.
cat >"$prefix/include/ogg/config_types.h" <<'TYPES'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
TYPES
c_lib libogg ogg ogg src/bitwise.c src/framing.c

vorbis_dir=$(source_of libvorbis)
mkdir -p "$prefix/include/vorbis"
cp "$vorbis_dir"/include/vorbis/*.h "$prefix/include/vorbis/"
c_lib libvorbis vorbis "vorbis ogg" lib/analysis.c lib/bitrate.c lib/block.c lib/codebook.c lib/envelope.c \
  lib/floor0.c lib/floor1.c lib/info.c lib/lookup.c lib/lpc.c lib/lsp.c lib/mapping0.c lib/mdct.c lib/psy.c \
  lib/registry.c lib/res0.c lib/sharedbook.c lib/smallft.c lib/synthesis.c lib/window.c -- -I"$vorbis_dir/lib" -DHAVE_ALLOCA_H
c_lib libvorbis vorbisfile "vorbisfile vorbis" lib/vorbisfile.c -- -I"$vorbis_dir/lib"

theora_dir=$(source_of libtheora)
mkdir -p "$prefix/include/theora"
cp "$theora_dir"/include/theora/*.h "$prefix/include/theora/"
c_lib libtheora theoradec "theoradec ogg" lib/apiwrapper.c lib/bitpack.c lib/decapiwrapper.c lib/decinfo.c \
  lib/decode.c lib/dequant.c lib/fragment.c lib/huffdec.c lib/idct.c lib/info.c lib/internal.c lib/quant.c lib/state.c

# Header-only libraries, from their Debian packages.
cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$prefix/include/"
cp /usr/include/tiny_gltf.h "$prefix/include/"

# OpenAL and GL ES are Emscripten's own: pkg-config entries that add nothing but the link flag.
printf 'Name: openal\nDescription: OpenAL on Web Audio (Emscripten)\nVersion: 1.1\nLibs: -lopenal\nCflags:\n' \
  >"$prefix/lib/pkgconfig/openal.pc"
printf 'Name: glesv2\nDescription: OpenGL ES 3 on WebGL 2 (Emscripten)\nVersion: 3.0\nLibs: -lGL\nCflags:\n' \
  >"$prefix/lib/pkgconfig/glesv2.pc"
echo "web libraries ready in $prefix"
