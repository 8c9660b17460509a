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
# The simulated Vesk 4th Gen offers every device page and the outputs panel. No release feed
# answers here, so the first update check is skipped.
args=(--auto-connect=Vesk --bypass-first-run-experience --bypass-analytics
    --skip-first-update-check "$@")
if [[ -n ${DISPLAY:-} ]]; then
    exec "$app" "${args[@]}"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
screenshot=$(cd "$build" && pwd)/run-screenshot.png
export KC_RUN_APP=$app KC_RUN_SCREENSHOT=$screenshot
exec "$root/cmake/with-display.sh" bash -c '
    set -u
    said=$(mktemp)
    trap "rm -f \"$said\"" EXIT
    "$KC_RUN_APP" "$@" >"$said" 2>&1 &
    app=$!
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name "^Korvalund Control 2$" 2>/dev/null | head -n 1)
        [[ -n $window ]] && break
        # A launch that ends at once has said why: another copy runs, or it could not start.
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z $window ]]; then
        if kill -0 "$app" 2>/dev/null; then
            echo "The application window did not open within 30 seconds." >&2
            kill -INT "$app" 2>/dev/null
        else
            echo "The application ended before its window opened:" >&2
        fi
        wait "$app"
        status=$?
        cat "$said" >&2
        exit $((status == 0 ? 1 : status))
    fi
    sleep 3
    import -window "$window" "$KC_RUN_SCREENSHOT"
    echo "The application ran; its window: $KC_RUN_SCREENSHOT"
    kill -INT "$app"
    wait "$app"
' run-app "${args[@]}"
