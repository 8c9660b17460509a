#!/usr/bin/env bash
# Starts the built application as a new user would, in a home folder of its own, with a display:
# the window opens and its log tells the start; a second launch hands its command line over and
# ends, unless several instances are allowed, and a preset file it names is imported; an
# interrupt ends the application cleanly. A second run, with the developer features on, takes
# the developer keys: the model and component dumps, the connect dialog, removing the device.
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
    for _ in $(seq 300); do
        log_has "$1" && return 0
        sleep 0.1
    done
    return 1
}
# xdotool ends with BadWindow when a window goes away while it looks at it, as the framework's
# short-lived windows do during the start, so the search is made again until the window shows.
find_window() {
    local deadline=$((SECONDS + 30)) found
    while ((SECONDS < deadline)); do
        found=$(xdotool search --onlyvisible --name "^Korvalund Control 2$" 2>/dev/null | head -n 1)
        [[ -n $found ]] && echo "$found" && return 0
        sleep 0.2
    done
    return 1
}
count_windows() { xdotool search --onlyvisible --name "^Korvalund Control 2$" 2>/dev/null | wc -l; }
log_count() { local file; file=$(log_file); [[ -n $file ]] && grep -cF -- "$1" "$file"; }
press() { xdotool windowfocus --sync "$1" key --clearmodifiers "$2"; }
desktop=$home/Desktop
wait_for_file() {
    for _ in $(seq 50); do
        [[ -s $1 ]] && sleep 0.1 && return 0
        sleep 0.1
    done
    return 1
}
# Presses the keys of a dump and waits for the file it writes.
dump() {
    rm -f "$desktop/$3"
    press "$1" "$2"
    wait_for_file "$desktop/$3"
}

args=(--auto-connect=Duon --bypass-first-run-experience --bypass-analytics --bypass-loading-page
    --skip-first-update-check)

"$app" "${args[@]}" --help >"$home/help.txt" &
first=$!
pids+=("$first")
window=$(find_window)
check "the window opens" test -n "$window"
# The table may reach the file a moment after the window shows.
wait_for_text() { for _ in $(seq 300); do grep -q -- "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# xdotool fails with BadWindow when one of the framework's short-lived windows goes away while it
# looks: the search is made again until it answers.
count_visible_of() {
    local found
    for _ in $(seq 30); do
        if found=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null); then
            wc -l <<<"$found"
            return
        fi
        sleep 0.1
    done
    echo 0
}
check "--help prints the option table and the run goes on" wait_for_text "^Commands: $" "$home/help.txt"
check "with a row per option" grep -q "^  --allow-multiple-instances  .*(ALLOW_MULTIPLE_INSTANCES=ENABLED)$" \
    "$home/help.txt"
check "the About and preferences windows stay hidden" test "$(count_visible_of "$first")" -eq 1
check "the log tells the start with name and version" wait_for_log "Application initialised: Korvalund Control 2 "
# The simulated device connects about a second after start.
sleep 2.5
[[ -n $window ]] && import -window "$window" "$shots/launch-test-window.png"

# The remote-control server listens on the first port of each range, on every interface, from
# its network thread; without an Avahi daemon the advertisement fails with a warning only.
listens() { ss -ltnp 2>/dev/null | grep "0.0.0.0:$1 " | grep -q "pid=$2,"; }
check "the server's secure endpoint listens" listens 58322 "$first"
check "and its pairing endpoint" listens 58323 "$first"
check "on the server's own thread" grep -qx "OCA Network Com" /proc/"$first"/task/*/comm
check "the server's start is no failure" bash -c "! grep -q 'remote-control server did not start' '$(log_file)'"

# Bit 13 of the ignored signals' mask is SIGPIPE.
ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$first/status")
check "SIGPIPE is ignored" test $(((16#$ignored >> 12) & 1)) -eq 1

press "$window" ctrl+shift+m
sleep 1
check "Ctrl+Shift+M does nothing without its feature" test ! -e "$desktop/model.xml"

# A file that is no preset: its import shows in the log as one warning.
preset=$home/unreadable.kd2
echo "not a preset" >"$preset"
"$app" --second-launch-marker "$preset" &
second=$!
pids+=("$second")
check "a second launch ends" timeout 15 tail --pid="$second" -f /dev/null
wait "$second"
check "with success, having handed its command line over" test $? -eq 0
check "the first instance gets its command line" wait_for_log "--second-launch-marker"
check "one window only" test "$(count_windows)" -eq 1
check "a .kd2 file named by a second launch is imported" wait_for_log "Not a readable preset: $preset"
sleep 0.5
check "once" test "$(log_count "Not a readable preset: $preset")" -eq 1

"$app" "$home/missing.kd2" &
pids+=($!)
check "a second launch naming a missing file ends" timeout 15 tail --pid="$!" -f /dev/null
check "its command line arrives" wait_for_log "missing.kd2"
sleep 0.5
check "a missing .kd2 file is not imported" test "$(log_count "Not a readable preset: $home/missing.kd2")" -eq 0

ALLOW_MULTIPLE_INSTANCES=ENABLE "$app" --not-allowed-marker &
third=$!
pids+=("$third")
check "ENABLE is not ENABLED: the launch ends" timeout 15 tail --pid="$third" -f /dev/null

# Another session of the same user (another runtime folder) runs its own copy: no lock of the
# whole machine stands in its way.
mkdir -m 0700 "$home/other-session"
XDG_RUNTIME_DIR=$home/other-session "$app" --other-session-marker &
other=$!
pids+=("$other")
# The count is taken once: a second search can meet one of the framework's short-lived windows
# and count too few.
both=0
for _ in $(seq 300); do [[ $(count_windows) -ge 2 ]] && both=1 && break; sleep 0.1; done
check "another session's launch opens its own window" test "$both" -eq 1
kill -INT "$other" 2>/dev/null
wait "$other" 2>/dev/null
for _ in $(seq 50); do [[ $(count_windows) -le 1 ]] && break; sleep 0.1; done

ALLOW_MULTIPLE_INSTANCES=ENABLED "$app" --allow-marker &
fourth=$!
pids+=("$fourth")
both=0
for _ in $(seq 300); do [[ $(count_windows) -ge 2 ]] && both=1 && break; sleep 0.1; done
check "ALLOW_MULTIPLE_INSTANCES=ENABLED: both run" test "$both" -eq 1
kill -INT "$fourth" 2>/dev/null
wait "$fourth" 2>/dev/null

kill -INT "$first"
check "an interrupt ends the application" timeout 15 tail --pid="$first" -f /dev/null
wait "$first"
check "it exits normally" test $? -eq 0
check "the log tells the end" log_has "Application shut down"
check "and the server's listeners are gone" bash -c "! ss -ltn | grep -q '0.0.0.0:58322 '"
check "no connection error is logged" bash -c "! grep -qi 'error' '$(log_file)'"

# A copy that holds the user's lock but does not answer: a launch says so and how to reach it.
folder=$XDG_RUNTIME_DIR/Korvalund-Control-2-$(id -u)
mkdir -p -m 0700 "$folder"
lock=$folder/instance.lock
# The lock stays with flock itself (-o), not with the process it runs, which writes its id as a copy
# of the application does.
flock -o "$lock" bash -c 'echo $$ >"$0"; exec sleep 30' "$lock" &
holder=$!
pids+=("$holder")
for _ in $(seq 50); do [[ -s $lock ]] && break; sleep 0.1; done
sleeper=$(cat "$lock")
pids+=("$sleeper")
"$app" --unanswered-marker >/dev/null 2>"$home/unanswered.txt"
check "a launch that cannot reach the running copy fails" test $? -ne 0
check "and says why on standard error, with the copy's process" \
    grep -q "^Another copy of Korvalund Control 2 is running for this user (process $sleeper)" "$home/unanswered.txt"
kill "$holder" "$sleeper" 2>/dev/null
wait "$holder" 2>/dev/null

# The help names "ENABLED" where the switches were first written for "ENABLE": both work.
ENABLE_MODEL_DUMP=ENABLE ENABLE_COMPONENT_DUMP=ENABLED "$app" "${args[@]}" --enable-virtual-devices \
    --disable-oca-server &
developer=$!
pids+=("$developer")
window=$(find_window)
check "the developer run's window opens" test -n "$window"
check "with --disable-oca-server nothing listens" bash -c "! ss -ltnp | grep -q 'pid=$developer,'"
check "and no failure is reported" bash -c "! grep -q 'remote-control server did not start' '$(log_file)'"
sleep 2.5
check "Ctrl+Shift+M writes model.xml" dump "$window" ctrl+shift+m model.xml
check "model.xml is well-formed XML" xmllint --noout "$desktop/model.xml"
check "model.xml holds the Duon" grep -q "Duon" "$desktop/model.xml"
check "Ctrl+Shift+C writes ui.log" dump "$window" ctrl+shift+c ui.log
check "ui.log begins with the application content" \
    test "$(head -n 1 "$desktop/ui.log")" = $'|+ applicationWindowComponentId\r'
check "every line of ui.log ends in CRLF" test "$(grep -cv $'\r$' "$desktop/ui.log")" -eq 0
check "ui.log lists the children, one blank deeper" grep -q $'^ |[+-] ' "$desktop/ui.log"

# Real pointer events at the window's points, where the simulated Duon's inputs page puts its
# controls at the default size: the first strip's "Inst" toggle and gain knob, and the navigation's
# second item.
at() { xdotool mousemove --window "$window" "$1" "$2"; }
controls() { grep -m 1 -A 2 '<Controls ' "$desktop/model.xml" | tr -d '\n'; }
dump "$window" ctrl+shift+m model.xml
check "the first input starts as line" bash -c "grep -m 1 -A 2 '<Controls ' '$desktop/model.xml' | grep -q 'mode=\"line\"'"
gain_before=$(controls | sed -n 's/.*preampGain="\([-0-9.]*\)".*/\1/p')
at 318 484
xdotool click 1
sleep 0.5
dump "$window" ctrl+shift+m model.xml
check "a click on Inst turns it on" bash -c "grep -m 1 -A 2 '<Controls ' '$desktop/model.xml' | grep -q 'mode=\"inst\"'"
at 318 187
xdotool mousedown 1
for y in 180 170 160 150 140 130; do at 318 "$y"; sleep 0.05; done
xdotool mouseup 1
sleep 0.5
dump "$window" ctrl+shift+m model.xml
gain_after=$(controls | sed -n 's/.*preampGain="\([-0-9.]*\)".*/\1/p')
check "a drag up on the first gain knob raises the gain ($gain_before to $gain_after)" \
    awk -v a="${gain_after:-0}" -v b="${gain_before:-0}" 'BEGIN { exit !(a > b) }'
import -window "$window" -crop 300x44+88+0 "$shots/launch-test-title-inputs.png"
at 43 195
xdotool click 1
sleep 0.5
dump "$window" ctrl+shift+m model.xml
check "the navigation's second item shows the mixer" grep -q '<ActivePage pageName="mixerPage"' "$desktop/model.xml"
import -window "$window" -crop 300x44+88+0 "$shots/launch-test-title-mixer.png"
check "and the page title changes" bash -c \
    "! compare -metric AE '$shots/launch-test-title-inputs.png' '$shots/launch-test-title-mixer.png' null: 2>/dev/null"
at 43 130
xdotool click 1
sleep 0.5

press "$window" ctrl+shift+equal
sleep 0.5
dump "$window" ctrl+shift+m model.xml
check "Ctrl+Shift+= opens the connect dialog" grep -q "connectVirtualDevice" "$desktop/model.xml"
press "$window" Escape
sleep 0.5
dump "$window" ctrl+shift+m model.xml
check "Escape closes it" bash -c "! grep -q connectVirtualDevice '$desktop/model.xml'"

# The keys of the commands. Without a window manager, a window being minimised only asks the root
# window for it (a client message), which xev sees.
xev -root -event substructure >"$home/xev.txt" 2>/dev/null &
xev=$!
pids+=("$xev")
sleep 0.3
press "$window" ctrl+m
sleep 0.5
kill "$xev" 2>/dev/null
# xev's later lines of the event stay in its buffer when it is stopped: the event's first line
# names the window that asked.
check "Ctrl+M minimises the window" grep -q "^ClientMessage event, .* window $(printf '0x%x' "$window")," "$home/xev.txt"
press "$window" ctrl+comma
for _ in $(seq 50); do [[ $(xdotool search --onlyvisible --pid "$developer" | wc -l) -ge 2 ]] && break; sleep 0.1; done
check "Ctrl+, opens the preferences" test "$(xdotool search --onlyvisible --pid "$developer" | wc -l)" -ge 2
check "the preferences window is named" bash -c "xdotool search --onlyvisible --pid $developer --name Preferences >/dev/null"

press "$window" ctrl+shift+minus
sleep 1
dump "$window" ctrl+shift+m model.xml
check "Ctrl+Shift+- removes the Duon" bash -c "! grep -q Duon '$desktop/model.xml'"

ends_before=$(log_count "Application shut down")
kill -INT "$developer"
check "the developer run ends" timeout 15 tail --pid="$developer" -f /dev/null
check "and logs its end" test "$(log_count "Application shut down")" -eq $((ends_before + 1))
# With every port of the server's ranges taken, the server does not start, the failure is
# reported, and the window opens all the same.
python3 -c '
import resource, socket, sys, time
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
held = []
for port in range(58322, 59322):
    s = socket.socket()
    # As the server binds: a port left in TIME_WAIT by an earlier test is taken here too.
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("0.0.0.0", port))
        s.listen()
        held.append(s)
    except OSError:
        s.close()
print("ready", flush=True)
time.sleep(120)
' >"$home/ports.txt" &
blocker=$!
pids+=("$blocker")
for _ in $(seq 300); do grep -q ready "$home/ports.txt" 2>/dev/null && break; sleep 0.1; done
# A crash leaves its record, written by the handler the application installs at start.
ALLOW_MULTIPLE_INSTANCES=ENABLED "$app" "${args[@]}" --crash-marker 2>"$home/crash.txt" &
crashing=$!
pids+=("$crashing")
for _ in $(seq 300); do [[ -n $(xdotool search --onlyvisible --pid "$crashing" 2>/dev/null) ]] && break; sleep 0.1; done
check "with the ports taken the window still opens" test -n "$(xdotool search --onlyvisible --pid "$crashing" 2>/dev/null)"
check "and the server's failure is reported" wait_for_log "remote-control server did not start"
check "and nothing of it listens" bash -c "! ss -ltnp | grep -q 'pid=$crashing,'"
kill "$blocker" 2>/dev/null
kill -SEGV "$crashing"
wait "$crashing" 2>/dev/null
record=$(find "$home" -name crash-log.json -print -quit)
check "a crash leaves its record" test -n "$record"
check "naming the signal" grep -qi "segmentation" "$record"

[[ $failures -gt 0 ]] && cat "$(log_file)" >&2

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
