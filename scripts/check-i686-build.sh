#!/bin/sh
# Checks the 32-bit Windows release build without running it, for machines that cannot execute
# 32-bit programs: every program is an i386 PE file (machine 0x14c) of the subsystem it should
# have, imports only DLLs that every Windows has (no MinGW runtime DLL beside it), and
# RegisterQuillmark's version resource, read back by our own reader, carries the project's version.
# Usage: check-i686-build.sh BUILD_DIR PE_VERSION VERSION
#   PE_VERSION  the native pe_version program (built with the native tests)
#   VERSION     the project's version, e.g. 4.1.0.0
set -u
build=$1
pe_version=$2
version=$3
objdump=i686-w64-mingw32-objdump
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# le_number FILE OFFSET SIZE: the little-endian number of SIZE bytes at OFFSET.
le_number() {
    od -An -tu1 -j "$2" -N "$3" "$1" | awk '{ for (i = NF; i >= 1; i--) n = n * 256 + $i } END { print n + 0 }'
}

# Windows' own DLLs, which a program may import; anything else would have to be shipped with it.
system_dll() {
    case $(echo "$1" | tr 'A-Z' 'a-z') in
        kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | \
            version.dll | msvcrt.dll | ws2_32.dll | shlwapi.dll | comctl32.dll | comdlg32.dll | api-ms-win-*.dll)
            return 0 ;;
    esac
    return 1
}

programs=0
for program in "$build"/bin/*.exe; do
    [ -e "$program" ] || continue
    programs=$((programs + 1))
    name=$(basename "$program")
    pe=$(le_number "$program" 60 4)
    [ "$(le_number "$program" "$pe" 4)" = 17744 ] || { fail "$name is no PE file"; continue; }
    machine=$(le_number "$program" $((pe + 4)) 2)
    [ "$machine" = 332 ] || fail "$name is for machine $(printf '0x%x' "$machine"), not i386 (0x14c)"
    headers=$($objdump -p "$program") || { fail "$objdump cannot read $name"; continue; }
    subsystem=$(echo "$headers" | awk '$1 == "Subsystem" { print $2 + 0 }')
    # RegisterQuillmark shows no console; the tools and the test programs are console programs.
    expected=3
    [ "$name" = RegisterQuillmark.exe ] && expected=2
    [ "$subsystem" = "$expected" ] || fail "$name has subsystem $subsystem, expected $expected"
    for dll in $(echo "$headers" | awk '$1 == "DLL" && $2 == "Name:" { print $3 }'); do
        system_dll "$dll" || fail "$name imports $dll, which is no Windows system DLL"
    done
done
[ "$programs" -gt 0 ] || fail "no programs in $build/bin"

artifact=$build/bin/RegisterQuillmark.exe
if [ -e "$artifact" ]; then
    read_back=$("$pe_version" "Z:$(cd "$(dirname "$artifact")" && pwd | tr / '\\')\\RegisterQuillmark.exe" | head -n 1)
    [ "$read_back" = "$version" ] ||
        fail "RegisterQuillmark.exe's version resource says '$read_back', the project's version is $version"
else
    fail "RegisterQuillmark.exe was not built"
fi
[ $failed -eq 0 ] && echo "$programs programs checked: i386, their subsystems, system DLLs only; version $version"
exit $failed
