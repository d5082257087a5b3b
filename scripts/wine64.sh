#!/bin/sh
# Runs a 64-bit Windows program, or one of wine's own (wineboot, reg, regedit), with wine's 64-bit
# loader. Debian's `wine` command starts the 32-bit loader whenever wine32 is installed, even for
# 64-bit programs, and that loader cannot start on a machine without 32-bit execution; the 64-bit
# loader never depends on it. QM_WINE64 names the loader if it lives elsewhere.
# Usage: wine64.sh PROGRAM [ARGUMENTS...]
for loader in "${QM_WINE64:-}" "$(command -v wine64 2>/dev/null)" /usr/lib/wine/wine64 /usr/lib64/wine/wine64 \
              /opt/wine-stable/bin/wine64; do
    if [ -n "$loader" ] && [ -x "$loader" ]; then
        # Processes that wine starts on the program's behalf use the same loader.
        WINELOADER=$loader
        export WINELOADER
        exec "$loader" "$@"
    fi
done
echo "wine64.sh: wine's 64-bit loader was not found (install wine64, or set QM_WINE64)" >&2
exit 127
