#!/bin/sh
# Installs what building and testing need on a Debian 12 machine (as root): everything, or with
# "native" only what the native programs need to build. The 32-bit Windows build runs under
# wine's 32-bit loader, which comes from the i386 architecture.
set -e
packages="cmake make g++ pkg-config libsqlite3-dev libxml2-dev"
if [ "${1:-all}" != native ]; then
    packages="$packages libgtest-dev libgmock-dev googletest libbenchmark-dev sqlite3 libxml2-utils
              g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 wine wine64 wine32:i386
              clang libclang-rt-14-dev clang-format-14 util-linux time bc scdoc groff-base dpkg-dev ansible-core"
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
