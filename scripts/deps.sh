#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libstb-dev
  libtinygltf-dev
  libbullet-dev librecast-dev libsdl2-dev libopenal-dev libsndfile1-dev libtheora-dev libogg-dev libvorbis-dev
  fonts-dejavu-core
  # drawing without a screen: a virtual X display and Mesa's software OpenGL ES
  xvfb xauth
  # a real mouse and keyboard on that display: the recorded-play test drives the window with it
  xdotool
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # the sanitizer and fuzz builds (scripts/sanitize.sh, scripts/fuzz.sh): clang, libFuzzer and
  # the AddressSanitizer / UndefinedBehaviorSanitizer runtimes
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
