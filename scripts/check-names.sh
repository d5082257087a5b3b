#!/bin/sh
# Checks that the identifiers declared in our sources follow the naming style in .clang-tidy (the
# README's "Names and layout"), and that no type of ours carries the `T` reserved for the
# product's classes. Always clang-tidy 14, like the layout check, so every machine gives the same
# answer. It needs a compilation database: build/tidy is configured for one when it is missing.
#
# Usage: check-names.sh [FILE...]   with no FILE, every translation unit in the checked folders.
# A FILE outside the database is checked with the flags of its nearest neighbour in it.
# shellcheck disable=SC2086 # the lists below are split on purpose; the names hold no blanks
set -e
cd "$(dirname "$0")/.."
tidy=clang-tidy-14
database=${QM_TIDY_BUILD:-build/tidy}

# The folders whose names follow the style already. The product's own layers (prefs, settings,
# globals, import, version, app) and qmprefs join when their parameters and locals are renamed.
checked="src/encoding src/platform src/regfile src/tools/qmreg tests/platform tests/regfile tests/support tests/tools fuzz"
# The product's classes, the only types that may start with a T and a capital.
product_types="TConfigBase TConfigManager TMainWin TVersionInfo TFileList TFileNames"

if ! command -v "$tidy" >/dev/null 2>&1; then
    echo "$tidy is not installed: sh scripts/install-dependencies.sh (or apt-get install $tidy) adds it" >&2
    exit 1
fi
if [ ! -f "$database/compile_commands.json" ]; then
    mkdir -p "$database"
    cmake -S . -B "$database" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$database.log" 2>&1 ||
        { tail -30 "$database.log"; echo "configuring $database failed" >&2; exit 1; }
fi

if [ $# -gt 0 ]; then
    files=$*
    declared=$files
else
    pattern=$(printf '%s\n' $checked | sed 's|.*|-e ^&/|' | tr '\n' ' ')
    files=$(git ls-files -- '*.cpp' | grep $pattern | grep -v /win32/ || true)
    # The T rule holds everywhere already, the Windows side included, which is not compiled here.
    declared=$(git ls-files -- '*.cpp' '*.h')
fi
if [ -z "$files" ]; then
    echo "no source files to check" >&2
    exit 1
fi
folders=$(printf '%s\n' $checked | sed 's|[.]|\\.|g' | paste -sd '|' -)
header_filter="/($folders)/"

# One clang-tidy per file, one per processor; a header's findings repeat for each file that includes it.
report=$(printf '%s\n' $files | xargs -P "$(nproc)" -n 1 "$tidy" -p "$database" --quiet --config-file=.clang-tidy \
    --header-filter="$header_filter" 2>/dev/null | grep -E ': (warning|error): ' | sort -u) || true

# Types of ours with the product's T: clang-tidy cannot forbid a prefix, a pattern can.
allowed=$(printf '%s\n' $product_types | paste -sd '|' -)
t_types=$(grep -HnE '\b(class|struct|enum( class)?|using) T[A-Z][A-Za-z0-9]*\b' $declared |
    grep -vE "\b(class|struct|enum( class)?|using) ($allowed)\b" |
    sed 's/^\([^:]*:[0-9]*\):.*\b\(T[A-Z][A-Za-z0-9]*\)\b.*/\1: warning: type '\''\2'\'' carries the product'\''s T prefix/') ||
    true

if [ -z "$report$t_types" ]; then
    echo "all identifiers in $(printf '%s\n' $files | wc -l) files follow the naming style"
    exit 0
fi
printf '%s\n' "$report" "$t_types" | sed '/^$/d'
echo "these names do not follow the style in .clang-tidy (the README's \"Names and layout\")"
exit 1
