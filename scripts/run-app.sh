#!/usr/bin/env bash
# Starts the application from a build folder with a simulated device, with any further arguments
# after the defaults. With a display it runs there until it is closed; without one it runs under a
# private Xvfb server, saves a screenshot of its window to <build>/run-screenshot.png and ends.
set -euo pipefail
build=$1
shift
app=$(find "$build" -type f -name 'Korvalund Control 2' -perm -u+x 2>/dev/null | head -n 1)
if [[ -z $app ]]; then
    echo "The application was not built: build the target korvalund_control first." >&2
    exit 1
fi
# No release feed answers here, so the first update check is skipped.
args=(--auto-connect=Duon --bypass-first-run-experience --bypass-analytics
    --skip-first-update-check "$@")
if [[ -n ${DISPLAY:-} ]]; then
    exec "$app" "${args[@]}"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
screenshot=$(cd "$build" && pwd)/run-screenshot.png
export KC_RUN_APP=$app KC_RUN_SCREENSHOT=$screenshot
exec "$root/cmake/with-display.sh" bash -c '
    set -u
    "$KC_RUN_APP" "$@" &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Korvalund Control 2$" | head -n 1)
    if [[ -z $window ]]; then
        echo "The application window did not open." >&2
        kill -INT "$app" 2>/dev/null
        wait "$app"
        exit 1
    fi
    sleep 3
    import -window "$window" "$KC_RUN_SCREENSHOT"
    echo "The application ran; its window: $KC_RUN_SCREENSHOT"
    kill -INT "$app"
    wait "$app"
' run-app "${args[@]}"
