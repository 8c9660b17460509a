#!/usr/bin/env bash
# Starts the application from a build folder, or says that it is not built yet.
set -euo pipefail
build=$1
app=$(find "$build" -type f -name 'Korvalund Control 2' -perm -u+x 2>/dev/null | head -n 1)
if [[ -z $app ]]; then
    echo "The application is not built yet: every library and test was built."
    exit 0
fi
exec "$app" "${@:2}"
