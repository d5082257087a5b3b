#!/bin/sh
# The whole-file import against its floor in instructions rather than seconds, so that the figure
# holds on a busy machine: callgrind counts what each of these executes on the same N values over
# N/25 keys (the file and the registry exactly as run_import_bench.sh makes them):
#   atomic   qmprefs import --atomic <file> into a registry holding no product keys (report to /dev/null)
#   xmllint  xmllint --noout <file>
#   sqlite1  the same values into SQLite in one transaction; "floor1" is xmllint + sqlite1
# and prints the counts and atomic / floor1.
# Usage: sh bench/run_import_callgrind.sh [WORK_FOLDER] [N]   (N defaults to 100 000; needs valgrind)
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
work=${1:-$build/callgrind}
n=${2:-100000}
command -v valgrind >/dev/null 2>&1 || { echo "this benchmark needs valgrind (Debian's package valgrind)" >&2; exit 1; }
mkdir -p "$work"
work=$(cd "$work" && pwd)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BENCH=ON -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
bin=$build/bin

k=$(( (n + 24) / 25 ))
xml=$work/config_$n.xml
"$bin/make_config_tool" "$n" "$k" "$xml" "$work/config_$n.reg"

# Runs a command under callgrind; leaves the instructions it executed in $count.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/err" || true
    count=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$work/err")
    [ -n "$count" ] || { echo "callgrind counted nothing: $*" >&2; cat "$work/err" >&2; exit 1; }
}

registry=$work/registry
rm -rf "$registry" && mkdir -p "$registry"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Bench]\n\n[HKEY_LOCAL_MACHINE\\Software\\Bench]\n' >"$work/seed.reg"
export QM_REGISTRY_DIR="$registry"
"$bin/qmreg" import "$work/seed.reg"
count "$bin/qmprefs" import --atomic "$xml"
atomic=$count
written=$("$bin/qmreg" export 'HKEY_CURRENT_USER\Software\Velmora Labs' | grep -c '^"')
[ "$written" -eq "$n" ] || { echo "the atomic import wrote $written values of $n" >&2; exit 1; }
unset QM_REGISTRY_DIR

count xmllint --noout "$xml"
xmllint_count=$count
rm -f "$work/floor.db" "$work/floor.db-wal" "$work/floor.db-shm"
count "$bin/sqlite_floor_tool" "$n" "$k" "$work/floor.db" --one-transaction
sqlite1=$count
floor1=$((xmllint_count + sqlite1))

printf '%-9s %-7s %14s %14s %14s %14s %8s\n' values keys atomic xmllint sqlite1 floor1 /floor1
printf '%-9s %-7s %14s %14s %14s %14s %8s\n' "$n" "$k" "$atomic" "$xmllint_count" "$sqlite1" "$floor1" \
    "$(echo "scale=3; $atomic / $floor1" | bc)"
