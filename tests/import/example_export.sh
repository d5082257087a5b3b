#!/bin/sh
# The program imports the example configuration file into a fresh registry, and qmreg's export
# of that registry equals the checked-in export.
# Usage: example_export.sh PROGRAM QMREG EXAMPLE EXPECTED
program=$1
qmreg=$2
example=$3
expected=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QM_REGISTRY_DIR="$scratch/registry"
"$program" "/ICZ:$(printf '%s' "$example" | tr / '\\')" 2>"$scratch/errors" || { echo "the program failed"; exit 1; }
[ ! -s "$scratch/errors" ] || { echo "the program showed a message:"; cat "$scratch/errors"; exit 1; }
"$qmreg" export >"$scratch/export.reg" || exit 1
diff -u "$expected" "$scratch/export.reg"
