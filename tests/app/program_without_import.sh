#!/bin/sh
# Runs the program with nothing to import (no arguments, a missing file, a folder) and checks
# that each run exits with 0 and writes nothing (a message box on POSIX goes to standard error).
# Usage: program_without_import.sh PROGRAM [RUNNER...]
program=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/folder.xml"
folder="Z:$(printf '%s' "$scratch" | tr / '\\')\\folder.xml"
passed=0
failed=0
for arguments in "" "/ICno-such-file.xml" "/IC$folder" "/IPZ:\\ /ICfolder.xml"; do
    (cd "$scratch" && "$@" "$program" $arguments >"$scratch/out" 2>"$scratch/err")
    status=$?
    if [ $status -ne 0 ] || [ -s "$scratch/err" ] || [ -s "$scratch/out" ]; then
        echo "FAILED: '$arguments' exited with $status"
        cat "$scratch/out" "$scratch/err"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
