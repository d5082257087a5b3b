#!/bin/sh
# Installs what building and testing need on a Debian 12 machine (as root). The 32-bit Windows
# build runs under wine's 32-bit loader, which comes from the i386 architecture.
set -e
packages="cmake make g++ pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
          libsqlite3-dev sqlite3 libxml2-dev libxml2-utils
          g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 wine wine64 wine32:i386
          clang libclang-rt-14-dev util-linux time bc"
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
