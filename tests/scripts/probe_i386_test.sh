#!/bin/sh
# The 32-bit probe gives both answers: yes for a program that runs, no (with the kernel's reason)
# for one the kernel refuses (a copy of a 64-bit program marked as built for another processor),
# for a file that is not executable and for a missing loader. Then it prints this machine's answer.
# Usage: probe_i386_test.sh PROBE_SCRIPT WORK
set -u
probe=$1
work=$2
rm -rf "$work"
mkdir -p "$work" || exit 1
failed=0
foreign="$work/foreign-processor"
cp /bin/true "$foreign" || exit 1
# e_machine, the two bytes at offset 18 of an ELF header: 0x14 is 32-bit PowerPC.
printf '\024\000' | dd of="$foreign" bs=1 seek=18 conv=notrunc 2>/dev/null
printf 'not a program' >"$work/plain-file"

# expect EXIT_CODE WORD PROGRAM: the probe pointed at PROGRAM ends with EXIT_CODE, saying WORD.
expect() {
    said=$(QM_I386_PROBE=$3 sh "$probe")
    code=$?
    case "$code:$said" in
        "$1:$2:"*) echo "ok: $3 -> $said" ;;
        *) echo "FAILED: $3 -> exit $code, '$said' (expected exit $1, '$2: ...')"; failed=1 ;;
    esac
}
expect 0 can /bin/true
expect 1 cannot "$foreign"
expect 1 cannot "$work/plain-file"
expect 1 cannot "$work/missing"
echo "this machine: $(sh "$probe")"
exit $failed
