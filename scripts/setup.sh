#!/usr/bin/env bash
# Installs every Debian 12 package the build and the tests need (as root).
# Skips apt entirely when everything is already there.
set -euo pipefail

packages=(
  cmake make g++ googletest            # native build and unit tests
  cc65                                 # the test cartridge's assembler and linker
  libpng-dev                           # the headless runner's picture files
  g++-mingw-w64-x86-64-posix           # the Windows program
  wine64 wine fonts-wine               # running the Windows tests
  xvfb imagemagick x11-apps xdotool    # Windows tests that need real pixels
  clang libclang-rt-14-dev             # fuzzers with sanitizers
)
if [[ -n "${KVX_EXTRA_PACKAGES:-}" ]]; then
  read -r -a extra <<<"$KVX_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
