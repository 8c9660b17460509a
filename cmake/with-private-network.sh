#!/usr/bin/env bash
# Runs a command in a network namespace of its own, with only its loopback interface, up, where it
# may (as root, with unshare and ip): the ports it opens are then free whatever else runs on the
# machine, and stay out of other programs' way. A display server it needs is started inside too
# (run cmake/with-display.sh within this), so that its clients reach it through the namespace's own
# socket. KC_PRIVATE_NETWORK=1 tells the command where it runs; elsewhere it runs as it is.
set -u
if ((EUID == 0)) && command -v ip >/dev/null && unshare --net true 2>/dev/null; then
    exec unshare --net bash -c 'ip link set lo up && KC_PRIVATE_NETWORK=1 exec "$@"' bash "$@"
fi
unset KC_PRIVATE_NETWORK
exec "$@"
