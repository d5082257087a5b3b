#!/bin/sh
# Builds the native program and imports the example configuration into a registry kept in the
# build folder, then shows what the registry holds.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh native
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
export QM_REGISTRY_DIR="$PWD/build/registry"
rm -rf "$QM_REGISTRY_DIR" && mkdir -p "$QM_REGISTRY_DIR"
example="Z:$(printf '%s' "$PWD/examples/Quillmark_Preferences.xml" | tr / '\\')"
printf "RegisterQuillmark /IC%s\n" "$example"
build/bin/RegisterQuillmark "/IC$example"
echo "exit code: $?"
if [ -x build/bin/qmreg ]; then
    build/bin/qmreg export 'HKEY_CURRENT_USER\Software\Velmora Labs\Quillmark 4'
    build/bin/qmreg export 'HKEY_LOCAL_MACHINE\Software\Velmora Labs\Quillmark 4' | tail -n +3
fi
