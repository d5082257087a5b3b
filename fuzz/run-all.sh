#!/bin/sh
# Runs every fuzz target of a fuzz build for a short while each, from its seed corpus when it
# has one (fuzz/corpus/<target>/). Usage: run-all.sh BUILD_DIR SECONDS
set -e
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$build"/bin/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    work=$(mktemp -d)
    [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/"
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
         "$work" >"$work.log" 2>&1; then
        tail -40 "$work.log"
        status=1
    fi
    rm -rf "$work" "$work.log"
done
exit $status
