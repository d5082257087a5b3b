#!/bin/sh
# Says whether this machine can execute 32-bit x86 programs, by running one: the i386 dynamic
# loader (from the amd64 package libc6-i386) asked for its version. Some kernels of our kind run
# only 64-bit programs; there the loader fails with "Exec format error" and so would wine's 32-bit
# loader, so the 32-bit Windows suite cannot run there.
# QM_I386_PROBE names another program to run instead (the probe's own test, or to hide the loader).
# Exit code: 0 it can, 1 it cannot; one line on standard output says which, and why not.
probe=${QM_I386_PROBE:-/lib/ld-linux.so.2}
if [ ! -e "$probe" ]; then
    echo "cannot: $probe is not there (install libc6-i386)"
    exit 1
fi
# The loader must print its version and end with 0; anything the kernel refuses fails here.
if error=$("$probe" --version 2>&1 >/dev/null); then
    echo "can: $probe runs"
    exit 0
fi
echo "cannot: $probe does not run (${error:-no reason given})" | head -n 1
exit 1
