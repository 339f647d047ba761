#!/usr/bin/env bash
# Installs what building, running and testing Wendrak needs, on Debian or
# Ubuntu, with apt-get. Does nothing when everything is there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ googletest                  # the cores and their tests
    clang-format                                      # the check of the sources' formatting
    clang libclang-rt-14-dev                          # the fuzz targets: libFuzzer and the sanitizers
    zlib1g-dev libz-mingw-w64-dev                     # zlib for the compressed gumps, natively and for Windows
    libstb-dev                                        # stb_image, the header that reads modders' pictures
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 fonts-wine                            # running Wendrak.exe on Linux
    xvfb xdotool imagemagick                          # the Windows tests' private display
    zip unzip                                         # the release archives and their test
    strace                                            # the faults injected into the companion's writes
    chromium nodejs                                   # the audit's HTML report checked in a real browser
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
