#!/bin/sh
# Checks that every tracked C and C++ source file is laid out as .clang-format says, naming the
# files that are not; with --fix it rewrites them instead. Always clang-format 14: another version
# lays some constructs out differently, and the check must give the same answer everywhere.
set -e
cd "$(dirname "$0")/.."
formatter=clang-format-14

case "${1:-}" in
    "") fix=false ;;
    --fix) fix=true ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "$formatter is not installed: sh scripts/install-dependencies.sh (or apt-get install $formatter) adds it" >&2
    exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "$0 needs a git checkout: it checks the files git tracks" >&2
    exit 1
fi

# Every tracked source file (the .in templates are not C++ yet and are left alone).
files=$(git ls-files -- '*.cpp' '*.h' '*.c')
if [ -z "$files" ]; then
    echo "no source files found" >&2
    exit 1
fi

if $fix; then
    # shellcheck disable=SC2086 # the names hold no blanks; git ls-files quotes any that would
    $formatter -i --style=file $files
    echo "formatted $(echo "$files" | wc -l) files"
    exit 0
fi

# One run over all files; each line that needs changing is reported as FILE:LINE:COL: error: ...
# shellcheck disable=SC2086
report=$($formatter --dry-run -Werror --style=file $files 2>&1) && status=0 || status=$?
if [ "$status" -eq 0 ]; then
    echo "all $(echo "$files" | wc -l) source files are formatted"
    exit 0
fi
off=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | uniq)
if [ -z "$off" ]; then
    # Not a layout difference: the formatter itself failed (a bad .clang-format, say).
    printf '%s\n' "$report" >&2
    echo "$formatter failed (exit code $status)" >&2
    exit 1
fi
echo "these files are not formatted as .clang-format says:"
for file in $off; do
    places=$(printf '%s\n' "$report" | grep -c "^$file:[0-9]*:[0-9]*: error")
    [ "$places" = 1 ] && echo "  $file (1 place)" || echo "  $file ($places places)"
done
echo "see the changes with: $formatter --style=file FILE | diff FILE -"
echo "rewrite them with:    sh scripts/check-format.sh --fix"
exit 1
