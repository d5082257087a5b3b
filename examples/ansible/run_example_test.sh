#!/bin/sh
# Runs the playbook against localhost with a local connection, in a registry of its own: a
# check-mode run reports a change and writes nothing, the first real run changes, the second not.
# Usage: sh examples/ansible/run_example_test.sh QMPREFS
set -eu
qmprefs=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QM_REGISTRY_DIR="$work/registry" ANSIBLE_HOME="$work/ansible" ANSIBLE_LOCAL_TEMP="$work/ansible/tmp" \
    ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_LIBRARY="$here/library" \
    ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0

play() {
    ansible-playbook -i localhost, -c local "$here/deploy_prefs.yml" -e "qmprefs=$qmprefs" "$@" >"$work/out" 2>&1 || {
        cat "$work/out"
        echo "the playbook failed" >&2
        exit 1
    }
}
# The recap's count for localhost: changed=N.
changed() { sed -n 's/^localhost *:.*changed=\([0-9]*\).*/\1/p' "$work/out"; }
scopes() { "$qmprefs" export | grep -c '<PerUser\|<PerMachine' || true; }

play --check --diff
[ "$(changed)" = 1 ] || { cat "$work/out"; echo "check mode did not report a change" >&2; exit 1; }
grep -q '^create ' "$work/out" || { cat "$work/out"; echo "check mode showed no report as its diff" >&2; exit 1; }
[ "$(scopes)" = 0 ] || { echo "check mode wrote to the registry" >&2; exit 1; }

play
[ "$(changed)" = 1 ] || { cat "$work/out"; echo "the first run did not change anything" >&2; exit 1; }
[ "$(scopes)" -gt 0 ] || { echo "the first run wrote nothing" >&2; exit 1; }

play --diff
[ "$(changed)" = 0 ] || { cat "$work/out"; echo "the second run changed something" >&2; exit 1; }
echo "ansible example: check mode changed=1 and wrote nothing, first run changed=1, second run changed=0"
