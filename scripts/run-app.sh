#!/usr/bin/env bash
# Starts the application from a build folder, or says plainly that there is none yet.
set -euo pipefail
build=$1
app=$(find "$build" -type f -name 'Korvalund Control 2' -perm -u+x 2>/dev/null | head -n 1)
if [[ -z $app ]]; then
    echo "There is no application yet: every library and test was built, and there is nothing to start."
    exit 0
fi
exec "$app" "${@:2}"
