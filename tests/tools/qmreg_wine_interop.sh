#!/bin/sh
# qmreg and wine's registry editor exchange registry files without loss, both ways: a file that
# qmreg exported goes into wine's registry and, exported back by wine, into a fresh registry of
# ours unchanged; a file that wine exported goes into ours and, exported back by qmreg, into wine's
# registry unchanged. qmreg's Unicode export gives wine the same registry as its REGEDIT4 export.
# Uses a fresh wine prefix below WORK.
# Usage: qmreg_wine_interop.sh QMREG DATA_DIR WORK WINE64
# WINE64 runs wine's 64-bit programs (scripts/wine64.sh).
set -u
qmreg=$1
data=$2
work=$3
wine64=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1' EXIT
wine() { sh "$wine64" "$@"; }
if ! wine wineboot --init >/dev/null 2>&1; then
    echo "FAILED: wine's 64-bit wineboot could not make a prefix"
    exit 1
fi
passed=0
failed=0
company='Software\Velmora Labs'

# Both roots' company keys from one of our registries, as one file.
ours() {
    QM_REGISTRY_DIR="$work/$1" "$qmreg" export "HKEY_CURRENT_USER\\$company" >"$2" &&
        QM_REGISTRY_DIR="$work/$1" "$qmreg" export "HKEY_LOCAL_MACHINE\\$company" >"$2.machine" &&
        tail -n +3 "$2.machine" >>"$2"
}
# Each root's company key from one of our registries in the Unicode form, one file per root.
ours_unicode() {
    for root in HKEY_CURRENT_USER HKEY_LOCAL_MACHINE; do
        QM_REGISTRY_DIR="$work/$1" "$qmreg" export /unicode "$root\\$company" >"$2.$root.reg" || return 1
    done
}
ours_import() {
    folder="$work/$1"
    shift
    mkdir -p "$folder"
    for file in "$@"; do QM_REGISTRY_DIR="$folder" "$qmreg" import "$file" || return 1; done
}
# Two Unicode files alike but for the text with a line break, which wine writes quoted and we as
# hex(1): (only some editors read the quoted form back).
alike() {
    iconv -f UTF-16LE -t UTF-8 "$1" | grep -v '^"Lines"=' >"$1.txt" &&
        iconv -f UTF-16LE -t UTF-8 "$2" | grep -v '^"Lines"=' >"$2.txt" && cmp "$1.txt" "$2.txt"
}
# wine's regedit answers 0 even when it fails; its files are the proof.
wine_export() {
    for root in HKEY_CURRENT_USER HKEY_LOCAL_MACHINE; do
        rm -f "$1.$root.reg"
        wine regedit /e "$1.$root.reg" "$root\\$company" >/dev/null 2>&1
        [ -s "$1.$root.reg" ] || { echo "wine exported nothing for $root"; return 1; }
    done
}
wine_clear() {
    wine reg delete "HKCU\\$company" /f >/dev/null 2>&1
    wine reg delete "HKLM\\$company" /f >/dev/null 2>&1
    return 0
}
verdict() {
    if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else echo "FAILED: $2"; failed=$((failed + 1)); fi
}

# qmreg -> wine -> qmreg
(ours_import r1 "$data/interop.reg" && ours r1 ours1.reg &&
    wine regedit /s ours1.reg >/dev/null 2>&1 && wine_export w1 &&
    ours_import r2 w1.HKEY_CURRENT_USER.reg w1.HKEY_LOCAL_MACHINE.reg && ours r2 ours2.reg &&
    diff ours1.reg ours2.reg)
verdict $? "a qmreg export through wine's registry comes back unchanged"

# qmreg's Unicode form -> wine -> qmreg
wine_clear
(ours_unicode r1 u1 && wine regedit /s u1.HKEY_CURRENT_USER.reg >/dev/null 2>&1 &&
    wine regedit /s u1.HKEY_LOCAL_MACHINE.reg >/dev/null 2>&1 && wine_export wu &&
    cmp w1.HKEY_CURRENT_USER.reg wu.HKEY_CURRENT_USER.reg && cmp w1.HKEY_LOCAL_MACHINE.reg wu.HKEY_LOCAL_MACHINE.reg &&
    alike u1.HKEY_CURRENT_USER.reg wu.HKEY_CURRENT_USER.reg && alike u1.HKEY_LOCAL_MACHINE.reg wu.HKEY_LOCAL_MACHINE.reg &&
    ours_import r4 wu.HKEY_CURRENT_USER.reg wu.HKEY_LOCAL_MACHINE.reg && ours_unicode r4 u4 &&
    cmp u1.HKEY_CURRENT_USER.reg u4.HKEY_CURRENT_USER.reg && cmp u1.HKEY_LOCAL_MACHINE.reg u4.HKEY_LOCAL_MACHINE.reg)
verdict $? "a qmreg export /unicode gives wine's registry what its REGEDIT4 export gives, in wine's own layout, and comes back unchanged"

# wine -> qmreg -> wine
wine_clear
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$data/interop_unicode.reg"; } >seed.reg
(wine regedit /s seed.reg >/dev/null 2>&1 && wine_export w2 &&
    ours_import r3 w2.HKEY_CURRENT_USER.reg w2.HKEY_LOCAL_MACHINE.reg && ours r3 ours3.reg &&
    wine_clear && wine regedit /s ours3.reg >/dev/null 2>&1 && wine_export w3 &&
    cmp w2.HKEY_CURRENT_USER.reg w3.HKEY_CURRENT_USER.reg && cmp w2.HKEY_LOCAL_MACHINE.reg w3.HKEY_LOCAL_MACHINE.reg)
verdict $? "a wine export through our registry comes back unchanged"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
