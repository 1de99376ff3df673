#!/usr/bin/env bash
# Runs a command in a network namespace of its own in which only loopback is up.
# The suite binds the program's fixed ports (17890-17893) and needs no other
# address, so inside it neither a running copy of the program nor anything
# else on the machine can take those ports from the tests, or see their
# traffic. Root gets a plain namespace; other users a user namespace too.
# Where namespaces are not allowed the command runs as it is, with a warning.
# Usage: isolated.sh command [arguments...]
set -euo pipefail
if [[ "${TOVIRA_ISOLATED:-}" == 1 ]]; then
    exec "$@"
fi
flags=(--net)
[[ $(id -u) -eq 0 ]] || flags+=(--map-root-user)
if ! unshare "${flags[@]}" true 2>/dev/null; then
    echo "isolated.sh: no network namespace here; running on the machine's own network" >&2
    exec "$@"
fi
export TOVIRA_ISOLATED=1
exec unshare "${flags[@]}" -- bash -c 'ip link set lo up && exec "$@"' isolated "$@"
