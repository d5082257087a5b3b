#!/bin/sh
# Checks the source layout, then builds every configuration and runs every test: natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, natively in the Release configuration that
# ships, the fuzz targets briefly, and both Windows builds under wine in fresh prefixes (the 32-bit
# one is the release artifact). Warnings are errors here. Each stage prints how long it took.
#
# Usage: test-all.sh [STAGE...]   with no STAGE, every stage in this order:
#   format     the source layout (clang-format) and the naming style (clang-tidy)
#   sanitized  native Debug build under the sanitizers, every test
#   ansible    the Ansible example against localhost (uses the sanitized build)
#   release    native Release unity build, every test, the Debian package installed and removed
#   fuzz       the fuzz targets, QM_FUZZ_SECONDS (30) each
#   win64      the 64-bit Windows build, every test under wine's 64-bit loader
#   win32      the 32-bit Windows release build: checked without running it, then its tests under
#              wine where this machine can execute 32-bit programs
# The dependencies are checked first and only what is missing is installed, which needs root.
# QM_TIMEOUT_SCALE=N multiplies every test's time-out by N (a slower machine).
set -e
cd "$(dirname "$0")/.."
all_stages="format sanitized ansible release fuzz win64 win32"
stages=${*:-$all_stages}
for wanted in $stages; do
    case " $all_stages " in
    *" $wanted "*) ;;
    *)
        echo "test-all.sh: unknown stage '$wanted' (stages: $all_stages)" >&2
        exit 64
        ;;
    esac
done
jobs=$(nproc)
started=$(date +%s)
stage_name=""
stage_started=$started
notices=""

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
wanted() {
    case " $stages " in *" $1 "*) return 0 ;; esac
    return 1
}
# notice TEXT: printed now and again in the closing summary.
notice() {
    echo "$1"
    notices="$notices$1
"
}

# configure_build DIR [cmake options...]: configures and builds quietly, showing the log on failure.
configure_build() {
    dir=$1
    shift
    mkdir -p "$dir"
    if ! { cmake -S . -B "$dir" -DQM_WERROR=ON -DQM_TIMEOUT_SCALE="${QM_TIMEOUT_SCALE:-1}" "$@" &&
           cmake --build "$dir" -j"$jobs"; } >"$dir/build.log" 2>&1; then
        tail -60 "$dir/build.log"
        echo "building $dir failed (whole log: $dir/build.log)"
        exit 1
    fi
}

# fresh_wine_prefix DIR WINE...: a new wine prefix, made by the given wine command, with wine's
# null graphics driver, which gives real (hidden) windows without a display, and marked as a
# throw-away registry, the only kind in which the tests clear their keys; no persistent
# wineserver, or ctest waits on it forever.
fresh_wine_prefix() {
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    shift
    rm -rf "$WINEPREFIX"
    "$@" wineboot --init >/dev/null 2>&1
    "$@" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    "$@" reg add 'HKCU\Software\RegisterQuillmark Tests' /v ThrowAwayRegistry /d 1 /f >/dev/null 2>&1
    wineserver -w
}

stage "dependencies"
sh scripts/install-dependencies.sh all
# The one place that decides whether the 32-bit Windows suite can run here.
if i386=$(sh scripts/probe-i386.sh); then
    can_run_i386=1
    wanted win32 && sh scripts/install-dependencies.sh wine32
else
    can_run_i386=0
fi
echo "32-bit programs: $i386"

if wanted format; then
    stage "source layout (clang-format) and names (clang-tidy)"
    sh scripts/check-format.sh
    sh scripts/check-names.sh
fi

if wanted sanitized || wanted ansible; then
    stage "native, sanitized (Debug)"
    configure_build build/asan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
    if wanted sanitized; then
        (cd build/asan && ctest --output-on-failure -j"$jobs")
    fi
fi

if wanted ansible; then
    stage "the Ansible example against localhost"
    sh examples/ansible/run_example_test.sh build/asan/bin/qmprefs
fi

if wanted release; then
    stage "native Release, and the Debian package installed and removed"
    configure_build build/release -DCMAKE_BUILD_TYPE=Release -DQM_UNITY=ON -DQM_PACKAGE_TEST=ON
    (cd build/release && ctest --output-on-failure -j"$jobs")
fi

if wanted fuzz; then
    stage "fuzz targets, a short run each"
    configure_build build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON
    sh fuzz/run-all.sh build/fuzz "${QM_FUZZ_SECONDS:-30}"
fi

if wanted win64; then
    stage "Windows x86_64 under wine"
    configure_build build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fresh_wine_prefix "$PWD/build/win64/wineprefix" sh scripts/wine64.sh
    (cd build/win64 && ctest --output-on-failure)
fi

if wanted win32; then
    stage "Windows i686 release build"
    configure_build build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
    # What can be checked without running it is checked everywhere, with our own native reader of
    # the version resource.
    pe_version=build/release/bin/pe_version
    [ -x "$pe_version" ] || pe_version=build/asan/bin/pe_version
    if [ ! -x "$pe_version" ]; then
        configure_build build/release -DCMAKE_BUILD_TYPE=Release -DQM_UNITY=ON
        pe_version=build/release/bin/pe_version
    fi
    version=$(sed -n 's/^project(RegisterQuillmark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    sh scripts/check-i686-build.sh build/win32 "$pe_version" "$version"
    # The release artifact is tested wherever it can run.
    if [ $can_run_i386 -eq 1 ]; then
        fresh_wine_prefix "$PWD/build/win32/wineprefix" wine
        (cd build/win32 && ctest --output-on-failure)
    else
        notice "i686 suite not run: this machine cannot execute 32-bit programs"
    fi
fi

finish_stage
printf '%s' "$notices"
echo "all stages passed in $(($(date +%s) - started)) s"
