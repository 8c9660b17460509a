#!/usr/bin/env bash
# Runs a command with a display: the current one if DISPLAY is set, else a private Xvfb server.
# Each private server has a display number of its own, held by a lock beside the others' for as long
# as it runs: left to choose one itself (-displayfd alone), Xvfb takes the first number whose socket
# it can bind, and in a network namespace of its own (cmake/with-private-network.sh) every number is
# free, so servers side by side all took :0 and wrote the same compiled keymap, and one now and then
# failed to start.
# KC_SCREEN_SIZE (e.g. 3840x2160) gives the private screen another size than the default.
set -u
if [[ -n ${DISPLAY:-} ]]; then
    exec "$@"
fi
lock=
# Above the numbers a desktop's own servers take; a number another server or user holds is passed by.
for ((number = 100; number < 1100; number++)); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    { exec {lock}>>"/tmp/.kc-display-$number.lock"; } 2>/dev/null || continue
    flock -n "$lock" && break
    exec {lock}>&-
    lock=
done
if [[ -z $lock ]]; then
    echo "with-display: no free display number" >&2
    exit 1
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb ":$number" -displayfd 3 -screen 0 "${KC_SCREEN_SIZE:-1600x1200}x24" -nolisten tcp -noreset \
    3>"$fifo" {lock}>&- 2>/dev/null &
xvfb=$!
read -r -t 30 ready <"$fifo"
rm -f "$fifo"
if [[ ${ready:-} != "$number" ]]; then
    echo "with-display: Xvfb did not start on :$number" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi
export DISPLAY=":$number"
"$@" {lock}>&-
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
