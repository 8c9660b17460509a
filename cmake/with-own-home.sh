#!/usr/bin/env bash
# Runs a command with a home folder and a runtime folder of its own, removed afterwards: a test
# never reads or writes the user's settings, logs, keyrings or instance locks, and tests running
# side by side (on one machine, for one user) never meet in them.
set -u
home=$(mktemp -d)
mkdir -m 0700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state
"$@"
status=$?
rm -rf "$home"
exit $status
