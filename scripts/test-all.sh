#!/bin/sh
# Builds all three configurations and runs every test: natively under AddressSanitizer and
# UndefinedBehaviorSanitizer, the 64-bit Windows build under wine in a fresh prefix, and the
# 32-bit Windows release build compiled and linked (this machine cannot run 32-bit code).
set -e
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
jobs=$(nproc)

echo "== native, sanitized"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs" >/dev/null
(cd build/asan && ctest --output-on-failure -j"$jobs")

echo "== the Ansible example against localhost"
sh examples/ansible/run_example_test.sh build/asan/bin/qmprefs

echo "== fuzz targets, a short run each"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$jobs" >/dev/null
sh fuzz/run-all.sh build/fuzz "${QM_FUZZ_SECONDS:-30}"

echo "== Windows x86_64 under wine"
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/win64 -j"$jobs" >/dev/null
export WINEPREFIX="$PWD/build/win64/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
# No display here: wine's null graphics driver still gives real (hidden) windows.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
# No persistent wineserver here: ctest then waits forever for its test programs.
(cd build/win64 && ctest --output-on-failure)

echo "== Windows i686 release build"
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win32 -j"$jobs" >/dev/null
echo "built build/win32/bin/RegisterQuillmark.exe"
