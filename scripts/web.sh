#!/usr/bin/env bash
# Builds the game for the browser (Emscripten) into build-web/: locura.html, .js, .wasm and the
# content as a preloaded package (locura.data, its sounds as Ogg Vorbis under their own names),
# then serves it on localhost for a person to open (http://127.0.0.1:8080/locura.html;
# ?scene=TestRoom and other options after the ?).
#
#   bash scripts/web.sh            build and serve (Ctrl-C stops the server)
#   bash scripts/web.sh --build    build only
#
# LOCURA_WEB_PORT changes the port; the libraries are built once into the cache folder
# scripts/web-deps.sh names. The content is the native build's (its generators are native),
# copied into build-web/content with every sound encoded as Ogg Vorbis.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
[ "${1:-}" = "--build" ] && serve=0
port=${LOCURA_WEB_PORT:-8080}

bash scripts/build.sh
bash scripts/web-deps.sh
# Debian's Emscripten runs its JavaScript tools on node with Debian's node modules (acorn);
# a node from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cache=${LOCURA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/locura-web}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build-web
build/tools/assetgen/locura-browsercontent build/content build-web/content
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLOCURA_WEB_PREFIX="$cache/prefix" -DLOCURA_WEB_CONTENT="$PWD/build-web/content" >/dev/null
# The content package is made when the page links: link again so it is the current content.
rm -f build-web/locura.js
cmake --build build-web -j "$jobs"
ls -l build-web/locura.html build-web/locura.js build-web/locura.wasm build-web/locura.data
# What a browser downloads, compressed as a web server would send it.
total=0
for f in locura.html locura.js locura.wasm locura.data; do
  total=$((total + $(gzip -9 -c "build-web/$f" | wc -c)))
done
echo "download, gzip -9: $(awk -v b="$total" 'BEGIN { printf "%.2f MB", b / 1e6 }')"

[ "$serve" -eq 1 ] || exit 0
echo "Serving on http://127.0.0.1:$port/locura.html (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
