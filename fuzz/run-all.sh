#!/bin/sh
# Runs every fuzz target of a fuzz build for a short while each, from its seed corpus when it
# has one (fuzz/corpus/<target>/). Every fuzz/*_fuzz.cpp must have been built, and each run must
# execute at least MIN_RUNS inputs by libFuzzer's own count, so that a stage that fuzzed nothing
# fails. Usage: run-all.sh BUILD_DIR SECONDS [MIN_RUNS]
set -e
build=$1
seconds=$2
min_runs=${3:-1000}
here=$(cd "$(dirname "$0")" && pwd)
status=0
targets=0
for source in "$here"/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    target="$build/bin/$name"
    if [ ! -x "$target" ]; then
        echo "fuzz target $name was not built ($target)"
        status=1
        continue
    fi
    targets=$((targets + 1))
    work=$(mktemp -d)
    [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/"
    if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
         "$work" >"$work.log" 2>&1; then
        tail -40 "$work.log"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work.log" | tail -n 1)
    echo "fuzzed $name for ${seconds}s: ${runs:-no} inputs"
    if [ -z "$runs" ] || [ "$runs" -lt "$min_runs" ]; then
        echo "fuzz target $name ran fewer than $min_runs inputs"
        tail -20 "$work.log"
        status=1
    fi
    rm -rf "$work" "$work.log"
done
if [ "$targets" -eq 0 ]; then
    echo "no fuzz target found in $here"
    status=1
fi
echo "$targets fuzz targets run"
exit $status
