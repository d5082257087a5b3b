#!/bin/sh
# Every manual page the build made reads without a single warning from groff's strictest check.
# Usage: lint_manual_pages.sh FOLDER
passed=0
failed=0
for page in "$1"/*.1; do
    [ -f "$page" ] || { echo "FAILED: no manual page in $1"; failed=1; break; }
    warnings=$(groff -man -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "FAILED: $page"
        printf '%s\n' "$warnings"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
