#!/usr/bin/env bash
# Runs a test that binds the stand-in core's fixed ports (17890-17893). On the
# machine's own network it takes a machine-wide lock, so that no other
# checkout's suite binds them at the same time; in a network namespace of the
# suite's own (tools/isolated.sh) the ports are the suite's alone, and CTest's
# resource lock already runs such tests one at a time.
# Usage: core-ports.sh command [arguments...]
set -euo pipefail
if [[ "${TOVIRA_ISOLATED:-}" == 1 ]]; then
    exec "$@"
fi
exec flock /tmp/tovira-core-ports.lock "$@"
