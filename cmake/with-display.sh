#!/usr/bin/env bash
# Runs a command with a display: the current one if DISPLAY is set, else a private Xvfb server.
# Xvfb picks a free display number itself (-displayfd), so parallel tests never collide.
# KC_SCREEN_SIZE (e.g. 3840x2160) gives the private screen another size than the default.
set -u
if [[ -n ${DISPLAY:-} ]]; then
    exec "$@"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${KC_SCREEN_SIZE:-1600x1200}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 30 number <"$fifo"
rm -f "$fifo"
if [[ -z ${number:-} ]]; then
    echo "with-display: Xvfb did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi
export DISPLAY=":$number"
"$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
