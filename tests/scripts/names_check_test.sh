#!/bin/sh
# The naming check refuses a copy of one of our sources with a misnamed identifier planted in it,
# naming the identifier, and accepts the same copy without the plant, so a refusal means the plant.
# Usage: names_check_test.sh CHECK_SCRIPT SOURCE_FILE DATABASE_DIR WORK
set -u
check=$1
source=$2
database=$3
work=$4
rm -rf "$work"
mkdir -p "$work" || exit 1
copy="$work/$(basename "$source")"
failed=0

# expect CASE EXIT_CODE WORD PLANT: the copy with PLANT appended is refused (1) naming WORD, or passes (0).
expect() {
    cp "$source" "$copy" || exit 1
    printf '%s\n' "$4" >>"$copy"
    said=$(QM_TIDY_BUILD=$database sh "$check" "$copy" 2>&1)
    code=$?
    if [ "$code" -eq "$2" ] && printf '%s\n' "$said" | grep -q -- "$3"; then
        echo "ok: $1"
    else
        echo "FAILED: $1: exit $code (expected $2), output:"
        printf '%s\n' "$said"
        failed=1
    fi
}
expect "unchanged copy" 0 "follow the naming style" ""
expect "capitalised local" 1 "variable 'Bad_Name'" "int plantedCount(); int plantedCount() { int Bad_Name = 0; return Bad_Name; }"
expect "our type with the product's T" 1 "type 'TPlanted'" "struct TPlanted {};"
expect "private member without its underscore" 1 "private member 'count'" "class Planted { int count = 0; };"
exit $failed
