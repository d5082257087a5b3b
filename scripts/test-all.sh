#!/bin/sh
# Checks the source layout, then builds every configuration and runs every test: natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, natively in the Release configuration that
# ships, the fuzz targets briefly, and both Windows builds under wine in fresh prefixes (the 32-bit
# one is the release artifact). Warnings are errors here. Each stage prints how long it took.
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc)
started=$(date +%s)
stage_name=""
stage_started=$started

finish_stage() {
    [ -n "$stage_name" ] && echo "-- $stage_name: $(($(date +%s) - stage_started)) s"
    return 0
}
stage() {
    finish_stage
    stage_name=$1
    stage_started=$(date +%s)
    echo "== $stage_name"
}

# configure_build DIR [cmake options...]: configures and builds quietly, showing the log on failure.
configure_build() {
    dir=$1
    shift
    mkdir -p "$dir"
    if ! { cmake -S . -B "$dir" -DQM_WERROR=ON "$@" &&
           cmake --build "$dir" -j"$jobs"; } >"$dir/build.log" 2>&1; then
        tail -60 "$dir/build.log"
        echo "building $dir failed (whole log: $dir/build.log)"
        exit 1
    fi
}

# fresh_wine_prefix DIR: a new wine prefix with wine's null graphics driver, which gives real
# (hidden) windows without a display; no persistent wineserver, or ctest waits on it forever.
fresh_wine_prefix() {
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
}

stage "dependencies"
sh scripts/install-dependencies.sh

stage "source layout (clang-format)"
sh scripts/check-format.sh

stage "native, sanitized (Debug)"
configure_build build/asan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
(cd build/asan && ctest --output-on-failure -j"$jobs" --timeout 900)

stage "the Ansible example against localhost"
sh examples/ansible/run_example_test.sh build/asan/bin/qmprefs

stage "native Release, and the Debian package installed and removed"
configure_build build/release -DCMAKE_BUILD_TYPE=Release -DQM_UNITY=ON -DQM_PACKAGE_TEST=ON
(cd build/release && ctest --output-on-failure -j"$jobs" --timeout 900)

stage "fuzz targets, a short run each"
configure_build build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON
sh fuzz/run-all.sh build/fuzz "${QM_FUZZ_SECONDS:-30}"

stage "Windows x86_64 under wine"
configure_build build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
fresh_wine_prefix "$PWD/build/win64/wineprefix"
(cd build/win64 && ctest --output-on-failure --timeout 900)

stage "Windows i686 release build under wine"
configure_build build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
fresh_wine_prefix "$PWD/build/win32/wineprefix"
# The release artifact is tested, never only linked: a machine that cannot run 32-bit Windows
# programs fails here, saying why.
if ! wine build/win32/bin/platform_tests.exe --gtest_list_tests >/dev/null 2>&1; then
    echo "this machine cannot run 32-bit Windows programs under wine (needs the i386 architecture and wine32:i386)"
    exit 1
fi
(cd build/win32 && ctest --output-on-failure --timeout 900)

finish_stage
echo "all stages passed in $(($(date +%s) - started)) s"
