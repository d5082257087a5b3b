#!/bin/sh
# The whole-process import benchmark. For N values over N/25 keys (all four types) it times, side
# by side and on the same data:
#   ours    RegisterQuillmark /IC<file> into a fresh registry of our own: hive files that exist
#           (as wine's registry does) but hold no product keys
#   cold    the same, the run creating the hive files too (N <= 100 000)
#   xmllint xmllint --noout <file>: a DOM parse of the file, nothing written
#   sqlite  the same N values into SQLite, one committed write each (WAL, synchronous=OFF): the
#           least that per-write durability costs; "floor" is xmllint + sqlite
#   atomic  qmprefs import --atomic <file> into the same fresh registry: every value in one
#           transaction (its report goes to /dev/null)
#   sqlite1 the same N values into SQLite in one transaction; "floor1" is xmllint + sqlite1, the
#           floor of a whole-file import, and "/floor1" is atomic / floor1
#   base    RegisterQuillmark of another build on the same file, when QM_BENCH_BASELINE names its
#           program (say, the main branch's), for "ours" side by side with it
#   wine    wine's regedit /s importing the same values as a REGEDIT4 file (N <= 100 000), its
#           wine server already running; the values are then in the server's memory only
#   +saved  the same, followed by the server's shutdown, which saves its registry to disk
# Times are the best of RUNS runs (one run at 1 000 000 values), less what the harness itself costs
# (the best time of /bin/true, a few milliseconds); peak memory is the resident set.
# Wall times move with the machine's load; run_import_callgrind.sh gives atomic / floor1 in
# instructions, a figure that does not.
# Usage: sh bench/run_import_bench.sh [WORK_FOLDER] [RUNS]   (QM_BENCH_SIZES="300 100000" for fewer,
# QM_BENCH_WINE=0 to leave wine out)
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
work=${1:-$build/work}
runs=${2:-3}
sizes=${QM_BENCH_SIZES:-300 100000 1000000}
mkdir -p "$work"
work=$(cd "$work" && pwd)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BENCH=ON -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
bin=$build/bin

have_wine=0
# wine's 64-bit regedit, which runs whether or not this machine can execute 32-bit programs.
wine64=$root/scripts/wine64.sh
if [ "${QM_BENCH_WINE:-1}" = 1 ] && command -v wineserver >/dev/null 2>&1; then
    have_wine=1
    export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    [ -d "$WINEPREFIX" ] || sh "$wine64" wineboot --init >/dev/null 2>&1
    wineserver -w
    # One wine server for every run, so that no run pays for starting it.
    wineserver -p 600
    trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
fi

# Runs a command RUNS times; leaves the best wall time (s) in $best and its peak memory (KB) in $peak.
measure() {
    count=$1
    shift
    best=
    peak=
    i=0
    while [ $i -lt "$count" ]; do
        [ -n "${prepare:-}" ] && eval "$prepare"
        started=$(date +%s%N)
        /usr/bin/time -f "%M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
            echo "failed: $*" >&2
            cat "$work/err" >&2
            exit 1
        }
        seconds=$(echo "scale=3; ($(date +%s%N) - $started) / 1000000000 - ${harness:-0}" | bc)
        kilobytes=$(tail -n 1 "$work/time")
        if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" -eq 1 ]; then
            best=$seconds
            peak=$kilobytes
        fi
        i=$((i + 1))
    done
}

per_value() { echo "scale=1; $1 * 1000000 / $2" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc 2>/dev/null || echo -; }

prepare=
harness=0
measure 10 true
harness=$best

# Hive files with nothing of ours in them.
seed=$work/seed.reg
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Bench]\n\n[HKEY_LOCAL_MACHINE\\Software\\Bench]\n' >"$seed"

printf '%-9s %-7s %8s %7s %7s %8s %8s %8s %8s %8s %7s %7s %8s %8s %8s %8s %8s %7s %8s\n' values keys "ours s" \
    "us/val" "cold s" "xmllint" "sqlite" "floor" "wine s" "+saved" "/floor" "wine/x" "peak MB" "limit MB" "atomic" \
    "sqlite1" "floor1" "/floor1" "base s"
for n in $sizes; do
    k=$(( (n + 24) / 25 ))
    xml=$work/config_$n.xml
    reg=$work/config_$n.reg
    "$bin/make_config_tool" "$n" "$k" "$xml" "$reg"
    size=$(stat -c %s "$xml")
    repeat=$runs
    [ "$n" -ge 1000000 ] && repeat=1

    registry=$work/registry
    export QM_REGISTRY_DIR="$registry"
    config="/ICZ:$(printf '%s' "$xml" | tr / '\\')"
    prepare="rm -rf '$registry' && mkdir -p '$registry' && '$bin/qmreg' import '$seed'"
    measure "$repeat" "$bin/RegisterQuillmark" "$config"
    ours=$best
    ours_peak=$peak
    [ -s "$work/err" ] && { echo "the import showed a message:" >&2; cat "$work/err" >&2; exit 1; }
    written=$("$bin/qmreg" export 'HKEY_CURRENT_USER\Software\Velmora Labs' | grep -c '^"')
    [ "$written" -eq "$n" ] || { echo "the import wrote $written values of $n" >&2; exit 1; }
    prepare="rm -rf '$registry' && mkdir -p '$registry' && '$bin/qmreg' import '$seed'"
    # Exit code 2: the file changed the preferences, as it must here.
    measure "$repeat" sh -c '"$1" import --atomic "$2" >/dev/null; [ $? -eq 2 ]' qmprefs "$bin/qmprefs" "$xml"
    atomic=$best
    written=$("$bin/qmreg" export 'HKEY_CURRENT_USER\Software\Velmora Labs' | grep -c '^"')
    [ "$written" -eq "$n" ] || { echo "the atomic import wrote $written values of $n" >&2; exit 1; }
    base=-
    if [ -n "${QM_BENCH_BASELINE:-}" ]; then
        measure "$repeat" "$QM_BENCH_BASELINE" "$config"
        base=$best
    fi
    cold=-
    if [ "$n" -le 100000 ]; then
        prepare="rm -rf '$registry' && mkdir -p '$registry'"
        measure "$repeat" "$bin/RegisterQuillmark" "$config"
        cold=$best
    fi
    unset QM_REGISTRY_DIR

    prepare=
    measure "$repeat" xmllint --noout "$xml"
    xmllint_s=$best
    prepare="rm -f '$work/floor.db' '$work/floor.db-wal' '$work/floor.db-shm'"
    measure "$repeat" "$bin/sqlite_floor_tool" "$n" "$k" "$work/floor.db"
    sqlite_s=$best
    floor=$(echo "$xmllint_s + $sqlite_s" | bc)
    measure "$repeat" "$bin/sqlite_floor_tool" "$n" "$k" "$work/floor.db" --one-transaction
    sqlite1_s=$best
    floor1=$(echo "$xmllint_s + $sqlite1_s" | bc)

    wine_s=-
    saved_s=-
    versus_wine=-
    if [ $have_wine -eq 1 ] && [ "$n" -le 100000 ]; then
        clear_wine="sh $wine64 reg delete 'HKCU\\Software\\Velmora Labs' /f >/dev/null 2>&1 || true"
        prepare=$clear_wine
        measure "$repeat" sh "$wine64" regedit /s "$reg"
        wine_s=$best
        # wine's regedit says nothing of a failed import, so count what it wrote.
        sh "$wine64" regedit /e "Z:$(printf '%s' "$work/wine_export.reg" | tr / '\\')" 'HKEY_CURRENT_USER\Software\Velmora Labs'
        wine_written=$(iconv -f UTF-16LE -t UTF-8 "$work/wine_export.reg" | grep -c '^"' || true)
        rm -f "$work/wine_export.reg"
        [ "$wine_written" -eq "$n" ] || { echo "wine's regedit wrote $wine_written values of $n" >&2; exit 1; }
        versus_wine=$(ratio "$wine_s" "$ours")
        prepare="wineserver -p 600 2>/dev/null || true; $clear_wine"
        measure "$repeat" sh -c 'sh "$1" regedit /s "$2" && wineserver -k' wine "$wine64" "$reg"
        saved_s=$best
        wineserver -p 600 2>/dev/null || true
    fi
    limit=$(( (4 * size) / 1048576 + 20 ))
    printf '%-9s %-7s %8s %7s %7s %8s %8s %8s %8s %8s %7s %7s %8s %8s %8s %8s %8s %7s %8s\n' "$n" "$k" "$ours" \
        "$(per_value "$ours" "$n")" "$cold" "$xmllint_s" "$sqlite_s" "$floor" "$wine_s" "$saved_s" \
        "$(ratio "$ours" "$floor")" "$versus_wine" "$((ours_peak / 1024))" "$limit" "$atomic" "$sqlite1_s" "$floor1" \
        "$(ratio "$atomic" "$floor1")" "$base"
    eval "t_$n=$ours"
done
echo "(the harness's own $harness s are taken off every time)"
if [ -n "${t_1000000:-}" ] && [ -n "${t_100000:-}" ]; then
    echo "1 000 000 values take $(ratio "$t_1000000" "$t_100000") times as long as 100 000"
fi
