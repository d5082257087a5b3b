#!/bin/sh
# Builds the Debian package, installs it, runs the installed programs from PATH on the example
# configuration file, and removes the package again. Needs root (it installs into the system).
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
scratch=$(mktemp -d)
trap 'dpkg --purge registerquillmark >/dev/null 2>&1; rm -rf "$scratch"' EXIT
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
    description=$1
    shift
    if "$@" >"$scratch/out" 2>&1; then
        passed=$((passed + 1))
    else
        echo "FAILED: $description"
        cat "$scratch/out"
        failed=$((failed + 1))
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}

[ "$(id -u)" -eq 0 ] || { echo "installing a package needs root"; failed=1; finish; }
(cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "FAILED: cpack"; failed=1; finish; }
package=$(ls "$scratch"/package/registerquillmark_*.deb)
depends=$(dpkg-deb -f "$package" Depends)
check "depends on SQLite's run-time package: $depends" sh -c "echo '$depends' | grep -q 'libsqlite3-0'"
check "depends on libxml2's run-time package: $depends" sh -c "echo '$depends' | grep -q 'libxml2'"
check "the package installs" dpkg -i "$package"

for program in RegisterQuillmark qmreg qmprefs; do
    check "$program is on PATH in /usr/bin" sh -c "[ \"\$(command -v $program)\" = /usr/bin/$program ]"
    check "$program has a manual page" sh -c "[ -f /usr/share/man/man1/$program.1.gz ]"
done
check "the examples are installed" test -f /usr/share/doc/registerquillmark/examples/Quillmark_Preferences.xml
check "the machine hive's folder belongs to root and only root may write it" \
    sh -c '[ "$(stat -c %U:%G:%a /var/lib/registerquillmark)" = root:root:755 ]'

export QM_REGISTRY_DIR="$scratch/registry"
example=/usr/share/doc/registerquillmark/examples/Quillmark_Preferences.xml
check "RegisterQuillmark imports the example, silently, with exit code 0" \
    sh -c "RegisterQuillmark '/ICZ:$(printf '%s' "$example" | tr / '\\')' 2>'$scratch/messages' && [ ! -s '$scratch/messages' ]"
check "qmreg's export of what it imported is the checked-in export" \
    sh -c "qmreg export | diff -u '$source/tests/import/example_export.reg' -"
check "qmprefs finds nothing left to change" qmprefs check "$example"
check "qmreg --version names the project's version" sh -c "qmreg --version | grep -q '$(sed -n 's/^project(RegisterQuillmark VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")'"

check "the package is removed" dpkg --purge registerquillmark
check "the programs are gone" sh -c "! command -v RegisterQuillmark && ! command -v qmreg && ! command -v qmprefs"
finish
