#!/usr/bin/env bash
# Runs a command in a network namespace of its own, with only its loopback interface, up, where the
# machine allows one: as root, or in a user namespace of its own where unprivileged ones are
# allowed, mapped back to the user's own ids so that the command still sees who runs it. The ports
# it opens are then free whatever else runs on the machine, and stay out of other programs' way.
# Sockets bound to a path reach across namespaces (the system bus, a display set outside), abstract
# ones do not: a display server the command starts itself (cmake/with-display.sh, run within this)
# and the private buses of the tests (unix:dir) are inside with their clients.
# KC_PRIVATE_NETWORK=1 tells the command where it runs; elsewhere it runs as it is.
# Usage: with-private-network.sh [--check | --required] <command> [<argument>...]
#   --check     says only, by the exit status, whether a namespace can be made here
#   --required  fails instead of running the command without one: the build counted on it
set -u
mode=
case ${1:-} in --check | --required) mode=$1 && shift ;; esac
if ((EUID == 0)); then
    enter=(unshare --net)
    inside='ip link set lo up && KC_PRIVATE_NETWORK=1 exec "$@"'
else
    # Root of the new user namespace only long enough to bring the loopback up.
    enter=(unshare --user --map-root-user --net)
    inside="ip link set lo up && KC_PRIVATE_NETWORK=1 exec unshare --user --map-user=$EUID --map-group=$(id -g) \"\$@\""
fi
if command -v unshare >/dev/null && command -v ip >/dev/null && "${enter[@]}" bash -c "$inside" bash true 2>/dev/null; then
    [[ $mode == --check ]] && exit 0
    exec "${enter[@]}" bash -c "$inside" bash "$@"
fi
[[ $mode == --check ]] && exit 1
if [[ $mode == --required ]]; then
    echo "with-private-network: no network namespace can be made here, and the tests were configured to run in one" >&2
    exit 1
fi
unset KC_PRIVATE_NETWORK
exec "$@"
