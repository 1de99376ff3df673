#!/usr/bin/env bash
# Runs a command while three busy loops per core spin beside it at normal
# priority: the load of a machine that compiles something else, under which
# the suite must prove what it proves on a quiet one. With --cores N the
# command and the loops share the first N cores this shell may use, as on a
# 2-core laptop. The loops end with the command; the exit status is the
# command's, and the time it took is printed at its end.
# Usage: busy.sh [--cores N] [--] command [arguments...]
set -euo pipefail
cores=""
while (($#)); do
    case "$1" in
        --cores)
            cores=${2:?busy.sh: --cores needs a number}
            shift 2
            ;;
        --)
            shift
            break
            ;;
        *) break ;;
    esac
done
if (($# == 0)); then
    echo "usage: busy.sh [--cores N] [--] command [arguments...]" >&2
    exit 2
fi

# The cores of a list such as "0-3,6", one a line.
expand_cpus() {
    local part
    local -a parts
    IFS=, read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
    done
}

if [[ -n "$cores" ]]; then
    mapfile -t allowed < <(expand_cpus "$(taskset -pc $$ | sed 's/.*: //')")
    if ! [[ "$cores" =~ ^[1-9][0-9]*$ ]] || ((cores > ${#allowed[@]})); then
        echo "busy.sh: --cores takes 1 to ${#allowed[@]}" >&2
        exit 2
    fi
    chosen=$(
        IFS=,
        echo "${allowed[*]:0:cores}"
    )
    # Set on this shell, the affinity passes to the loops and to the command
    # with all it starts; nproc there answers the confined count.
    taskset -pc "$chosen" $$ >/dev/null
fi

loops=$((3 * $(nproc)))
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
for ((i = 0; i < loops; i++)); do
    bash -c 'while :; do :; done' &
    pids+=($!)
done
echo "busy.sh: $loops busy loops on cores $(taskset -pc $$ | sed 's/.*: //')" >&2

start=$SECONDS
status=0
"$@" || status=$?
echo "busy.sh: the command took $((SECONDS - start)) s and ended with status $status" >&2
exit "$status"
