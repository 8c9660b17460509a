#!/usr/bin/env bash
# Starts the built application as a new user would, in a home folder of its own, with a display:
# the window opens and its log tells the start; a second launch hands its command line over and
# ends, unless several instances are allowed; an interrupt ends the application cleanly.
# Usage: launch-test.sh <application> [<folder for the screenshot>]
set -u
app=$1
shots=${2:-$PWD}
failures=0
passes=0
home=$(mktemp -d)
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config
mkdir -m 0700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    rm -rf "$home"
}
trap cleanup EXIT

check() {
    local name=$1
    shift
    if "$@"; then
        passes=$((passes + 1))
    else
        echo "FAILED: $name" >&2
        failures=$((failures + 1))
    fi
}

log_file() { find "$home" -name kd2.log -print -quit; }
log_has() { local file; file=$(log_file); [[ -n $file ]] && grep -qF -- "$1" "$file"; }
wait_for_log() {
    for _ in $(seq 100); do
        log_has "$1" && return 0
        sleep 0.1
    done
    return 1
}
count_windows() { xdotool search --onlyvisible --name "^Korvalund Control 2$" 2>/dev/null | wc -l; }

args=(--auto-connect=Duon --bypass-first-run-experience --bypass-analytics --bypass-loading-page
    --skip-first-update-check)

"$app" "${args[@]}" &
first=$!
pids+=("$first")
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Korvalund Control 2$" | head -n 1)
check "the window opens" test -n "$window"
check "the About and preferences windows stay hidden" test "$(xdotool search --onlyvisible --pid "$first" | wc -l)" -eq 1
check "the log tells the start with name and version" wait_for_log "Application initialised: Korvalund Control 2 "
# The simulated device connects about a second after start.
sleep 2.5
[[ -n $window ]] && import -window "$window" "$shots/launch-test-window.png"

"$app" --second-launch-marker &
second=$!
pids+=("$second")
check "a second launch ends" timeout 15 tail --pid="$second" -f /dev/null
check "the first instance gets its command line" wait_for_log "--second-launch-marker"
check "one window only" test "$(count_windows)" -eq 1

ALLOW_MULTIPLE_INSTANCES=ENABLE "$app" --not-allowed-marker &
third=$!
pids+=("$third")
check "ENABLE is not ENABLED: the launch ends" timeout 15 tail --pid="$third" -f /dev/null

ALLOW_MULTIPLE_INSTANCES=ENABLED "$app" --allow-marker &
fourth=$!
pids+=("$fourth")
for _ in $(seq 100); do [[ $(count_windows) -ge 2 ]] && break; sleep 0.1; done
check "ALLOW_MULTIPLE_INSTANCES=ENABLED: both run" test "$(count_windows)" -ge 2
kill -INT "$fourth" 2>/dev/null
wait "$fourth" 2>/dev/null

kill -INT "$first"
check "an interrupt ends the application" timeout 15 tail --pid="$first" -f /dev/null
wait "$first"
check "it exits normally" test $? -eq 0
check "the log tells the end" log_has "Application shut down"
check "no connection error is logged" bash -c "! grep -qi 'error' '$(log_file)'"
[[ $failures -gt 0 ]] && cat "$(log_file)" >&2

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
