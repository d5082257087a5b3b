#!/bin/sh
# Installs what building and testing need on a Debian 12 machine, and only what is missing, so
# that a developer who has everything needs no root. What to install:
#   native  what the native programs need to build (the example's command)
#   all     everything the test command's stages need (the default); wine's 64-bit loader only
#   wine32  wine's 32-bit loader from the i386 architecture, for the 32-bit Windows suite. Only on
#           a machine that can execute 32-bit programs (scripts/probe-i386.sh says so): the test
#           command asks for it after the probe. Our scripts start 64-bit programs with the 64-bit
#           loader (scripts/wine64.sh), so wine32 changes nothing for them.
set -e
case ${1:-all} in
native) packages="cmake make g++ pkg-config libsqlite3-dev libxml2-dev" ;;
all) packages="cmake make g++ pkg-config libsqlite3-dev libxml2-dev libgtest-dev libgmock-dev googletest
               libbenchmark-dev sqlite3 libxml2-utils g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
               binutils-mingw-w64 wine wine64 libc6-i386 clang libclang-rt-14-dev clang-format-14 clang-tidy-14 util-linux time bc
               scdoc groff-base dpkg-dev ansible-core" ;;
wine32) packages="wine32:i386" ;;
*)
    echo "usage: install-dependencies.sh [native|all|wine32]" >&2
    exit 64
    ;;
esac
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "missing packages:$missing" >&2
    echo "install them as root: sh scripts/install-dependencies.sh ${1:-all}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ "${1:-all}" = wine32 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing >/dev/null
