#!/usr/bin/env bash
# Starts the built application as a new user would, in a home folder of its own, with a display:
# the window opens and its log tells the start; a second launch hands its command line over and
# ends, unless several instances are allowed, and a preset file it names is imported; an
# interrupt ends the application cleanly. A second run, with the developer features on, takes
# the developer keys: the model and component dumps, the connect dialog, removing the device; and
# the preferences, opened by their key, from the keyboard alone. A menu item picked with the mouse
# and the preferences closed leave the keyboard to the main window, with no window manager.
# Rows of their own, each in a home of its own, start it without a display and as a first run.
# Usage: launch-test.sh <application> [<folder for the screenshot>]
set -u
app=$1
shots=${2:-$PWD}
# In a network of its own (cmake/with-private-network.sh says so), the server's fixed ports are free
# whatever else runs on the machine; elsewhere the test reads the ports the started program took.
private_network=${KC_PRIVATE_NETWORK:-0}
# A sanitizer build's leak checker lists the suppressions it used at every exit: no message of the
# program's, it is left out where the test reads what the program printed.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
failures=0
passes=0
# Each program runs with a home and runtime folder of the test's own: this one, shared by the runs
# that meet each other's files (the single instance, the settings), or one of a row's own.
home=$(mktemp -d)
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config
mkdir -m 0700 "$XDG_RUNTIME_DIR"
pids=()
homes=("$home")
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    rm -rf "${homes[@]}"
}
trap cleanup EXIT
# The environment of a home and runtime folder of a row's own, for env: a program that must find
# nothing of the earlier runs. Made apart from the shared home, whose log the checks read.
own_home() {
    local folder
    folder=$(mktemp -d)
    homes+=("$folder")
    mkdir -m 0700 "$folder/runtime"
    own=(HOME="$folder" XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/.config")
}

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
# With a process id, only that process's window.
find_window() {
    local deadline=$((SECONDS + 30)) found
    while ((SECONDS < deadline)); do
        # --all: without it a window that has the name, whatever its process, would do.
        found=$(xdotool search --all --onlyvisible ${1:+--pid "$1"} --name "^Korvalund Control 2$" 2>/dev/null | head -n 1)
        [[ -n $found ]] && echo "$found" && return 0
        sleep 0.2
    done
    return 1
}
count_windows() { xdotool search --onlyvisible --name "^Korvalund Control 2$" 2>/dev/null | wc -l; }
log_count() { local file; file=$(log_file); [[ -n $file ]] && grep -cF -- "$1" "$file"; }
# Waits until the log tells more starts than the count given.
wait_for_start_after() {
    for _ in $(seq 300); do
        [[ $(log_count "Application initialised: ") -gt $1 ]] && return 0
        sleep 0.1
    done
    return 1
}
press() { xdotool windowfocus --sync "$1" key --clearmodifiers "$2"; }
# Without a window manager the framework hears of the focus only when X moves it: a window that
# took the framework's focus as it opened (the preferences, late on a busy machine) keeps the keys
# while X still gives the focus to the main window, and focusing that again changes nothing. A
# press made again first moves the focus to the root window, so that the next one is a real move.
refocus() { xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ { print $4 }')"; }
desktop=$home/Desktop
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
# Whether the display's keyboard focus comes back to the main window, whose keys (a dump's, sent to
# wherever the focus is) then answer with no click.
keyboard_back_in_main_window() {
    for _ in $(seq 30); do has_focus "$window" && break; sleep 0.1; done
    check "$1 the main window has the keyboard" has_focus "$window"
    rm -f "$desktop/model.xml"
    xdotool key --clearmodifiers ctrl+shift+m
    check "$1 its keys answer with no click" wait_for_file "$desktop/model.xml"
}
wait_for_file() {
    for _ in $(seq 50); do
        [[ -s $1 ]] && sleep 0.1 && return 0
        sleep 0.1
    done
    return 1
}
# Presses the keys of a dump and waits for the file it writes. A window that has just opened (the
# preferences) can take the focus back after the press asked for it, and the keys go there: the
# press is made again, as a dump changes nothing.
dump() {
    rm -f "$desktop/$3"
    for attempt in 1 2 3; do
        ((attempt == 1)) || refocus
        press "$1" "$2"
        wait_for_file "$desktop/$3" && return 0
    done
    return 1
}
# Whether a fresh model dump was written and does not hold the text: a dump that did not come is
# no answer.
model_lacks() { dump "$window" ctrl+shift+m model.xml && ! grep -q -- "$1" "$desktop/model.xml"; }

args=(--auto-connect=Duon --bypass-first-run-experience --bypass-analytics --bypass-loading-page
    --skip-first-update-check)

"$app" "${args[@]}" --help >"$home/help.txt" 2>"$home/first-errors.txt" &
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

# The ports a process listens on, on every interface, lowest first. The server's secure endpoint
# opens first, on the first free port of its range, so it holds the lower of the two.
ports_of() {
    ss -ltnpH 2>/dev/null | grep "pid=$1," | awk '$4 ~ /^0\.0\.0\.0:/ { sub(/.*:/, "", $4); print $4 }' | sort -n
}
# Whether a process of this test listens on the port: the programs it starts and their children
# share its process group.
test_listens_on() {
    local group pid
    group=$(ps -o pgid= -p $$ | tr -d ' ')
    for pid in $(ss -ltnpH "sport = :$1" 2>/dev/null | grep -o 'pid=[0-9]*' | cut -d= -f2); do
        [[ $(ps -o pgid= -p "$pid" | tr -d ' ') == "$group" ]] && return 0
    done
    return 1
}

# The remote-control server listens on two ports, on every interface, from its network thread;
# without an Avahi daemon the advertisement fails with a warning only. Where nothing else can hold
# them, they are the first port of each range.
mapfile -t server_ports < <(ports_of "$first")
check "the server's secure and pairing endpoints listen" test "${#server_ports[@]}" -eq 2
if ((private_network)); then
    check "on the first port of each range" test "${server_ports[*]}" = "58322 58323"
fi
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

# A downloaded preset whose overlong UTF-8 made the framework's XML reader loop for ever, named by
# a second launch: the running copy (its own, in a session of its own) refuses it with its reason,
# goes on answering, and an interrupt still ends it. Everything the application has made in the
# user's settings folder by then is the user's alone.
hanging_session=$home/hanging-preset-session
mkdir -m 0700 "$hanging_session"
hanging_preset=$home/hanging.kd2
cp "$(dirname "$0")/../../fuzz/corpus/fuzz_preset_file/overlong-utf8-hang-330" "$hanging_preset"
started=$(log_count "Application initialised: ")
XDG_RUNTIME_DIR=$hanging_session "$app" "${args[@]}" --disable-oca-server &
hanging_copy=$!
pids+=("$hanging_copy")
wait_for_start_after "$started"
# Past the simulated Duon's connection: presets are imported for the device shown.
sleep 2.5
XDG_RUNTIME_DIR=$hanging_session "$app" "$hanging_preset" &
pids+=($!)
check "a launch naming a preset that hung the XML reader ends" timeout 15 tail --pid="$!" -f /dev/null
check "its import fails as unreadable" wait_for_log "Not a readable preset: $hanging_preset"
XDG_RUNTIME_DIR=$hanging_session "$app" --after-hanging-preset-marker &
pids+=($!)
check "the running copy still answers the next launch" wait_for_log "--after-hanging-preset-marker"
kill -INT "$hanging_copy"
check "and an interrupt ends it" timeout 15 tail --pid="$hanging_copy" -f /dev/null
# A copy that did not end would take the later rows' window searches.
kill -KILL "$hanging_copy" 2>/dev/null
shared=$(find "$XDG_CONFIG_HOME/Korvalund" -perm /077 -printf '%m %p\n')
check "the application's folders and files are the user's alone${shared:+: $shared}" test -z "$shared"

kill -INT "$first"
check "an interrupt ends the application" timeout 15 tail --pid="$first" -f /dev/null
wait "$first"
check "it exits normally" test $? -eq 0
check "the log tells the end" log_has "Application shut down"
# A listener that outlived the program (a socket a child inherited) would keep its port.
server_gone() { ! test_listens_on "${server_ports[0]:-0}" && ! test_listens_on "${server_ports[1]:-0}"; }
check "and the server's listeners are gone" server_gone
check "nothing was written to standard error" test ! -s "$home/first-errors.txt"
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
at 318 511
xdotool click 1
sleep 0.5
dump "$window" ctrl+shift+m model.xml
check "a click on Inst turns it on" bash -c "grep -m 1 -A 2 '<Controls ' '$desktop/model.xml' | grep -q 'mode=\"inst\"'"
at 343 187
xdotool mousedown 1
for y in 180 170 160 150 140 130; do at 343 "$y"; sleep 0.05; done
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
check "Escape closes it" model_lacks connectVirtualDevice

# An item of the device menu picked with the mouse, the Duon shown: the press brought the menu's own
# window forward with the display's focus, which fell to the root window as the menu went.
at 43 67
xdotool click 1
sleep 0.5
at 110 110
xdotool click 1
keyboard_back_in_main_window "after a menu item picked with the mouse"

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

# The preferences from the keyboard alone, as a user with no pointer drives them: the window has the
# keyboard as it opens, on the first control of the Duon's settings. Each press is made once and its
# answer awaited: what the screen shows where the window is changes (the outline goes to the next
# control, a list opens over it, a switch turns, a page shows). A press left unanswered fails its row.
prefs=$(xdotool search --all --onlyvisible --pid "$developer" --name "^Preferences$" 2>/dev/null | head -n 1)
prefs_area=""
if [[ -n $prefs ]]; then
    eval "$(xdotool getwindowgeometry --shell "$prefs" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9-]+$')"
    prefs_area=${WIDTH}x$HEIGHT+$X+$Y
fi
# Alike within a few levels: a rounded outline drawn again can differ by that much at its corners.
same_picture() { compare -metric AE -fuzz 5% "$1" "$2" null: >/dev/null 2>&1; }
# The screen where the window is, its drop-down lists included, once it holds still: two shots a
# tenth of a second apart are alike.
settled_picture() {
    local previous=$home/prefs-settling.png
    import -window root -crop "$prefs_area" "$previous" 2>/dev/null
    for _ in $(seq 20); do
        sleep 0.1
        import -window root -crop "$prefs_area" "$1" 2>/dev/null
        same_picture "$previous" "$1" && return 0
        cp "$1" "$previous"
    done
    return 1
}
# Presses the key once and waits for the window's picture to change from the last one, which the new
# one then becomes.
prefs_picture=$home/prefs-0.png
prefs_presses=0
prefs_key() {
    local before=$prefs_picture after
    prefs_presses=$((prefs_presses + 1))
    after=$home/prefs-$prefs_presses.png
    press "$prefs" "$1"
    for _ in $(seq 25); do
        if settled_picture "$after" && ! same_picture "$before" "$after"; then
            prefs_picture=$after
            return 0
        fi
    done
    return 1
}
# Which control each key reached shows in what it changed: the LEDs' switch turned by Space, the
# brightness chosen after Shift+Tab, the category shown after Shift+Tab from the first control.
if [[ -n $prefs ]] && settled_picture "$prefs_picture"; then
    check "Tab moves the preferences' keyboard focus on" prefs_key Tab
    check "and on again, to the LEDs' switch" prefs_key Tab
    cp "$prefs_picture" "$shots/launch-test-preferences-keyboard.png"
    check "Space turns the focused switch" prefs_key space
    check "Shift+Tab moves back to the LED brightness" prefs_key shift+Tab
    check "Space opens its list" prefs_key space
    check "Down moves to its first item" prefs_key Down
    check "and to the second" prefs_key Down
    check "Return chooses it" prefs_key Return
    # Back past the first control to the category list's last two buttons.
    for stop in "the sample rate" "the remote devices category" "the application category"; do
        check "Shift+Tab moves to $stop" prefs_key shift+Tab
    done
    check "Return shows the focused category" prefs_key Return
    import -window "$prefs" "$shots/launch-test-preferences-application.png"
    check "the Duon's LEDs no longer go out by themselves" model_lacks 'ledSleepEnabled="1"'
    check "and shine at medium brightness" grep -q 'ledBrightness="medium"' "$desktop/model.xml"
    check "the preferences show the application's settings" \
        grep -q 'preferences-page="application-settings"' "$desktop/model.xml"
    press "$prefs" Escape
    for _ in $(seq 50); do [[ $(count_visible_of "$developer") -le 1 ]] && break; sleep 0.1; done
    check "Escape closes the preferences" test "$(count_visible_of "$developer")" -eq 1
    # Without a window manager nobody gives the keyboard on when a window goes: the main window,
    # which the preferences were opened from, takes it back.
    keyboard_back_in_main_window "after the preferences close"
else
    check "the preferences window shows" false
fi

press "$window" ctrl+shift+minus
for _ in $(seq 10); do model_lacks Duon && break; sleep 0.3; done
check "Ctrl+Shift+- removes the Duon" model_lacks Duon

# A preset file named by a second launch while no device is shown waits for the next device: the
# Duon, connected again through the connect dialog's Duon button, imports it into its list.
launched=$home/Launched.kd2
printf '<Preset name="Launched" version="1"><Device productId="%d"/></Preset>\n' 0x4E19 >"$launched"
launched_copy() { find "$XDG_CONFIG_HOME" -path "*/Presets/Tamberly Duon 4th Gen/Launched.kd2" -print -quit; }
"$app" "$launched" &
pids+=($!)
check "a launch naming a preset while the Duon is removed ends" timeout 15 tail --pid="$!" -f /dev/null
check "and its command line arrives" wait_for_log "Another instance was started: $launched"
sleep 0.5
check "nothing is imported while no device is shown" test -z "$(launched_copy)"
press "$window" ctrl+shift+equal
sleep 0.5
# The connect dialog's Duon button, where the dialog puts it at the window's default size.
at 184 203
xdotool click 1
for _ in $(seq 100); do [[ -n $(launched_copy) ]] && break; sleep 0.1; done
check "the Duon connected again imports the preset" test -n "$(launched_copy)"
dump "$window" ctrl+shift+m model.xml
check "which shows in the preset list" grep -q '<Preset [^>]*name="Launched"' "$desktop/model.xml"
import -window "$window" "$shots/launch-test-preset-after-reconnection.png"

ends_before=$(log_count "Application shut down")
kill -INT "$developer"
check "the developer run ends" timeout 15 tail --pid="$developer" -f /dev/null
check "and logs its end" test "$(log_count "Application shut down")" -eq $((ends_before + 1))
# "--language=de": the window's texts come from the German table (the inputs page's title differs
# from the English run's, whose crop was taken above at the same place).
started=$(log_count "Application initialised: ")
"$app" "${args[@]}" --disable-oca-server --language=de &
german=$!
pids+=("$german")
window=$(find_window)
check "the German run's window opens" test -n "$window"
wait_for_start_after "$started"
sleep 2.5
import -window "$window" "$shots/launch-test-german-window.png"
import -window "$window" -crop 300x44+88+0 "$shots/launch-test-title-german.png"
check "the inputs page's title is not the English one" bash -c \
    "! compare -metric AE '$shots/launch-test-title-inputs.png' '$shots/launch-test-title-german.png' null: 2>/dev/null"
kill -INT "$german"
check "the German run ends" timeout 15 tail --pid="$german" -f /dev/null

# A phone paired in an earlier run, over the real server: the server's key in a Secret Service of
# the test's own (a private session bus with gnome-keyring, so the real libsecret path runs), the
# phone's public key in the settings file. The independent phone connects by port (no advertisement
# is needed), walks the tree, sets the first input's gain and reads it back, and receives meter
# events; the gain reaches the simulated Duon and the window.
source_root=$(cd "$(dirname "$0")/../../../../../.." && pwd)
peers=$source_root/libraries/oca/tests/node
# Fixed test keys: the public keys are the X25519 base-point multiples of the secret ones.
server_secret=1111111111111111111111111111111111111111111111111111111111111111
server_public=7b4e909bbe7ffe44c465a220037d608ee35897d31ef972f07f74892cb0f73f13
phone_secret=2222222222222222222222222222222222222222222222222222222222222222
phone_public=0faa684ed28867b97f4a6a2dee5df8ce974e76b7018e3f22a1c4cf2678570f20
missing_for_phone=""
for tool in node secret-tool gnome-keyring-daemon dbus-daemon; do
    command -v "$tool" >/dev/null 2>&1 || missing_for_phone+=" $tool"
done
[[ -e $peers/node_modules/aes70 ]] || missing_for_phone+=" the Node test peers (make test-peers)"
if [[ -n $missing_for_phone ]]; then
    echo "skipped: the paired phone's run needs$missing_for_phone"
else
    bus_folder=$home/bus
    mkdir -m 0700 "$bus_folder"
    cat >"$bus_folder/bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$bus_folder</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
BUS
    dbus-daemon --config-file="$bus_folder/bus.conf" --nofork --nosyslog --print-address=1 >"$bus_folder/address" &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $bus_folder/address ]] && break; sleep 0.1; done
    bus_address=$(head -n 1 "$bus_folder/address")
    # The keyring lives in the test's home, unlocked with a test password; no display, no prompt.
    mkdir -m 0700 "$XDG_RUNTIME_DIR/keyring"
    printf 'test password' | DBUS_SESSION_BUS_ADDRESS=$bus_address DISPLAY= XDG_DATA_HOME=$home/.local/share \
        gnome-keyring-daemon --foreground --unlock --components=secrets \
        --control-directory="$XDG_RUNTIME_DIR/keyring" >/dev/null 2>&1 &
    pids+=($!)
    # The item as the application's own store writes it: its schema's name and the key's name.
    store_server_key() {
        printf '%s' "$server_secret" | DBUS_SESSION_BUS_ADDRESS=$bus_address secret-tool store \
            --label="Korvalund Control 2 test key" xdg:schema com.korvalund.Control.Credential \
            name remoteConnectionKey 2>/dev/null
    }
    stored=0
    for _ in $(seq 100); do store_server_key && stored=1 && break; sleep 0.2; done
    check "the server's key is stored in the test's keyring" test "$stored" -eq 1
    settings=$(find "$XDG_CONFIG_HOME" -name settings.xml -print -quit)
    check "the earlier runs wrote a settings file" test -n "$settings"
    # The earlier runs had no keyring, so the file kept the key they made; a keyring that holds the
    # key has taken it out of the file, as the application leaves it.
    python3 - "$settings" "$phone_public" <<'PY'
import sys, xml.etree.ElementTree as tree
path, key = sys.argv[1], sys.argv[2]
document = tree.parse(path)
for mobile in document.getroot().findall("Mobile"):
    document.getroot().remove(mobile)
clients = document.getroot().find("RemoteClients")
if clients is None:
    clients = tree.SubElement(document.getroot(), "RemoteClients")
tree.SubElement(clients, "RemoteClient", publicKey=key, name="Pixel")
document.write(path, encoding="UTF-8", xml_declaration=True)
PY
    started_before=$(log_count "Application initialised: ")
    new_keys_before=$(log_count "a new server key was made")
    ENABLE_MODEL_DUMP=ENABLE DBUS_SESSION_BUS_ADDRESS=$bus_address "$app" "${args[@]}" --phone-run-marker &
    phoned=$!
    pids+=("$phoned")
    window=$(find_window)
    check "the paired phone's run opens its window" test -n "$window"
    wait_for_start_after "$started_before"
    sleep 2.5
    check "the stored key is the server's: no new key, the phone stays paired" \
        test "$(log_count "a new server key was made")" -eq "$new_keys_before"
    dump "$window" ctrl+shift+m model.xml
    gain_before=$(controls | sed -n 's/.*preampGain="\([-0-9.]*\)".*/\1/p')
    knob="80x80+328+147"
    import -window "$window" -crop "$knob" "$shots/launch-test-phone-knob-before.png"

    # The ports the application took (the secure endpoint's the lower).
    mapfile -t ports < <(ports_of "$phoned")
    check "the paired phone's run listens on two ports" test "${#ports[@]}" -eq 2
    mkfifo "$home/phone.in"
    PHONE_SECRET_KEY=$phone_secret node "$peers/phone_relay.mjs" "${ports[1]:-58323}" "${ports[0]:-58322}" \
        "$server_public" roles \
        subscribe:Inputs/1/Level gain:Inputs/1/Gain:20 readgain:Inputs/1/Gain wait \
        <"$home/phone.in" >"$home/phone.txt" 2>&1 &
    relay=$!
    pids+=("$relay")
    exec 7>"$home/phone.in"
    check "the phone passes the secure endpoint's challenge" wait_for_text "^secure$" "$home/phone.txt"
    check "and walks the tree" wait_for_text "^roles DeviceInfo,Inputs,Outputs,Mixes,Settings,AutoGain$" "$home/phone.txt"
    check "it sets the first input's gain" wait_for_text "^gain Inputs/1/Gain ok$" "$home/phone.txt"
    check "and reads +20 dB back" wait_for_text "^readgain Inputs/1/Gain 20$" "$home/phone.txt"
    check "it receives meter events" wait_for_text "^record " "$home/phone.txt"
    echo go >&7
    exec 7>&-
    check "the phone ends well" timeout 15 tail --pid="$relay" -f /dev/null
    wait "$relay"
    relay_status=$?
    check "with success" test "$relay_status" -eq 0

    sleep 0.5
    dump "$window" ctrl+shift+m model.xml
    gain_after=$(controls | sed -n 's/.*preampGain="\([-0-9.]*\)".*/\1/p')
    check "the gain reaches the simulated Duon ($gain_before to $gain_after)" \
        awk -v a="${gain_after:-0}" 'BEGIN { exit !(a == 20) }'
    import -window "$window" -crop "$knob" "$shots/launch-test-phone-knob-after.png"
    import -window "$window" "$shots/launch-test-phone-window.png"
    check "and the window's first gain knob moves" bash -c \
        "! compare -metric AE '$shots/launch-test-phone-knob-before.png' '$shots/launch-test-phone-knob-after.png' null: 2>/dev/null"

    ends_before=$(log_count "Application shut down")
    kill -INT "$phoned"
    check "the paired phone's run ends" timeout 15 tail --pid="$phoned" -f /dev/null
    check "and logs its end" test "$(log_count "Application shut down")" -eq $((ends_before + 1))

    # One start in which no session bus answers (as over ssh): the keyring that holds the key is
    # away, not empty. That start goes without the server and says why, makes no key, unpairs no
    # phone and writes no key anywhere; the keyring keeps the key for the next start.
    started_before=$(log_count "Application initialised: ")
    DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus "$app" "${args[@]}" --keyring-away-marker &
    away=$!
    pids+=("$away")
    check "a start without the keyring opens its window" test -n "$(find_window "$away")"
    wait_for_start_after "$started_before"
    check "and says that the keyring holding the key does not answer" wait_for_log "keyring that does not answer"
    check "that the server did not start for it" \
        wait_for_log "remote-control server did not start: The remote connection key could not be read"
    check "makes no new key" test "$(log_count "a new server key was made")" -eq "$new_keys_before"
    check "and nothing of the server listens" bash -c "! ss -ltnp | grep -q 'pid=$away,'"
    kill -INT "$away"
    check "the run without the keyring ends" timeout 15 tail --pid="$away" -f /dev/null
    check "the phone stays paired in the file" grep -q "$phone_public" "$settings"
    check "which holds no key, only the phone's public one" \
        bash -c "! grep -oE '[0-9a-f]{64}' '$settings' | grep -qvx '$phone_public'"
    check "and the keyring still holds the server's key" test "$(DBUS_SESSION_BUS_ADDRESS=$bus_address \
        secret-tool lookup xdg:schema com.korvalund.Control.Credential name remoteConnectionKey 2>/dev/null)" = "$server_secret"
    # The later runs go without the test's keyring, as the earlier ones did: the file forgets that
    # a keyring held the key.
    python3 - "$settings" <<'PY'
import sys, xml.etree.ElementTree as tree
path = sys.argv[1]
document = tree.parse(path)
for mobile in document.getroot().findall("Mobile"):
    document.getroot().remove(mobile)
document.write(path, encoding="UTF-8", xml_declaration=True)
PY
fi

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

# The next start with analytics consent hands the record over once: it is logged and the file goes
# (this build names no analytics service, so nothing leaves the machine). The start after it finds
# none.
consented_start() {
    local started
    started=$(log_count "Application initialised: ")
    "$app" --auto-connect=Duon --bypass-first-run-experience --bypass-loading-page --skip-first-update-check \
        --consent-marker &
    local pid=$!
    pids+=("$pid")
    wait_for_start_after "$started"
    # Past the simulated Duon's connection: a run interrupted before it leaks the pending
    # auto-connect call, which the leak checker reports at exit (a crash record of its own).
    sleep 2.5
    kill -INT "$pid"
    timeout 15 tail --pid="$pid" -f /dev/null
    wait "$pid" 2>/dev/null
}
if [[ -n $record ]]; then
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Analytics isSessionActive="0">\r\n  <UserPreferences userConsentsToAnalytics="1"/>\r\n</Analytics>\r\n' \
        >"$(dirname "$record")/analytics.xml"
    handed=$(log_count "Last run crashed, uploading crash log: ")
    consented_start
    check "the next start with consent hands the crash record over" \
        test "$(log_count "Last run crashed, uploading crash log: ")" -eq $((handed + 1))
    check "and the record's file is gone" test ! -e "$record"
    consented_start
    check "once: the start after it hands nothing over" \
        test "$(log_count "Last run crashed, uploading crash log: ")" -eq $((handed + 1))
fi

# The main window left near each corner of the screen, and on a screen unplugged since: once the
# simulated Duon's page has grown it, the whole window lies on the screen. The runs start together,
# each in a home of its own whose settings file holds the window's centre, and each window is
# measured with xdotool once its settings file remembers the Duon's page, which it writes when the
# page shows.
window_placement_rows() {
    local screen_width screen_height centre index settings window X Y WIDTH HEIGHT
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    local centres=("120, 100" "$((screen_width - 100)), 100" "120, $((screen_height - 50))"
        "$((screen_width - 300)), $((screen_height - 250))" "100000, 100000")
    local started=() files=()
    for centre in "${centres[@]}"; do
        own_home
        settings="${own[0]#HOME=}/.config/Korvalund/Korvalund Control 2/settings.xml"
        mkdir -p "$(dirname "$settings")"
        printf '<Settings><View windowPosition="%s"/></Settings>\n' "$centre" >"$settings"
        env "${own[@]}" "$app" "${args[@]}" --disable-oca-server &
        started+=($!)
        pids+=($!)
        files+=("$settings")
    done
    for index in "${!centres[@]}"; do
        window=$(find_window "${started[$index]}")
        check "a window left at ${centres[$index]} shows the Duon's page" \
            wait_for_text "<DeviceViewSettings " "${files[$index]}"
        # The page shows after the window has grown for it.
        sleep 0.5
        X=-1 Y=-1 WIDTH=0 HEIGHT=0
        eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9-]+$')"
        check "and lies whole on the ${screen_width}x$screen_height screen ($X, $Y, ${WIDTH}x$HEIGHT)" \
            test "$X" -ge 0 -a "$Y" -ge 0 -a $((X + WIDTH)) -le "$screen_width" -a $((Y + HEIGHT)) -le "$screen_height"
    done
    for index in "${!centres[@]}"; do
        kill -INT "${started[$index]}"
        check "the placement run at ${centres[$index]} ends" timeout 15 tail --pid="${started[$index]}" -f /dev/null
    done
}
window_placement_rows

# Without a display (neither DISPLAY nor WAYLAND_DISPLAY names one, as over ssh without X
# forwarding; then a DISPLAY that names a display nobody runs): the help when asked, then why it
# cannot start, on standard error, and status 1, before anything of the user's is written.
without_display_row() {
    local own folder status
    own_home
    folder=${own[0]#HOME=}
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "${own[@]}" "$app" --help >"$folder/help.txt" 2>"$folder/errors.txt"
    status=$?
    check "without a display the program ends with status 1 ($status)" test "$status" -eq 1
    check "after the help" grep -q "^Commands: $" "$folder/help.txt"
    check "saying on standard error that it needs a display, naming DISPLAY and WAYLAND_DISPLAY" \
        grep -q "needs a display.*DISPLAY.*WAYLAND_DISPLAY" "$folder/errors.txt"
    check "and nothing else" test "$(wc -l <"$folder/errors.txt")" -eq 1
    check "having written none of the user's files" test ! -e "$folder/.config"

    timeout 60 env -u WAYLAND_DISPLAY DISPLAY=:4242 "${own[@]}" "$app" >"$folder/help.txt" 2>"$folder/errors.txt"
    status=$?
    check "with a DISPLAY that nobody runs it ends with status 1 ($status)" test "$status" -eq 1
    check "naming that display" grep -q 'needs a display.*":4242"' "$folder/errors.txt"
}
without_display_row

# The model dump of the first-run rows' program (their $window, their $desktop) tells the page
# shown, once past the loading page (about a second), and the simulated Duon once it has connected
# (about a second after the start: a run interrupted before leaks the pending connection, which the
# leak checker reports).
dump_holds() {
    local _
    for _ in $(seq 40); do
        dump "$window" ctrl+shift+m model.xml && grep -q "$1" "$desktop/model.xml" && return 0
        sleep 0.25
    done
    return 1
}
shows_page() { dump_holds "<ActivePage pageName=\"$1\""; }
# A first run in a home of its own with the simulated Duon: sets the calling row's own, folder,
# desktop, pid and window.
start_first_run() {
    own_home
    folder=${own[0]#HOME=}
    desktop=$folder/Desktop
    ENABLE_MODEL_DUMP=ENABLE env "${own[@]}" "$app" --auto-connect=Duon &
    pid=$!
    pids+=("$pid")
    window=$(find_window "$pid")
}
# A real first run: a home without settings and no bypass switch. The welcome page comes first and
# its button leads to the analytics consent page, whose answer is kept; the next start in that home
# is no first run, and asks nothing.
first_run_row() {
    local own folder desktop pid window
    start_first_run
    check "the first run's window opens" test -n "$window"
    check "on the welcome page" shows_page welcomePage
    check "with the Duon connected" dump_holds Duon
    # Past the page's entrance, which moves its parts in.
    sleep 1.5
    import -window "$window" "$shots/launch-test-welcome-page.png"
    # Its button, "Get started", at the middle of the page under the text.
    xdotool mousemove --window "$window" 382 291 click 1
    sleep 1.5
    import -window "$window" "$shots/launch-test-consent-page.png"
    # The consent page's "Don't share", at the left of its two buttons.
    xdotool mousemove --window "$window" 265 254 click 1
    sleep 1
    kill -INT "$pid"
    check "the first run ends" timeout 15 tail --pid="$pid" -f /dev/null
    check "having written its settings" test -n "$(find "$folder/.config" -name settings.xml)"
    check "and the answer to the consent page" \
        grep -qs 'userConsentsToAnalytics="0"' "$(find "$folder/.config" -name analytics.xml)"

    ENABLE_MODEL_DUMP=ENABLE env "${own[@]}" "$app" --auto-connect=Duon &
    pid=$!
    pids+=("$pid")
    window=$(find_window "$pid")
    check "the next start in that home opens on the Duon's inputs, asking nothing" shows_page inputsPage
    kill -INT "$pid"
    check "and ends" timeout 15 tail --pid="$pid" -f /dev/null
}
first_run_row

# A first run from the keyboard alone, no pointer moved: Return passes the welcome page, and the
# consent page has the keyboard on its first answer as it shows, so Tab moves on to "Share" and
# Space answers.
first_run_keyboard_row() {
    local own folder desktop pid window
    start_first_run
    check "the keyboard's first run opens on the welcome page" shows_page welcomePage
    check "with the Duon connected" dump_holds Duon
    sleep 1.5
    press "$window" Return
    check "Return passes the welcome page" shows_page analyticsConsentPage
    sleep 1
    press "$window" Tab
    press "$window" space
    check "Tab and Space answer the consent page" shows_page inputsPage
    import -window "$window" "$shots/launch-test-keyboard-first-run.png"
    kill -INT "$pid"
    check "the keyboard's first run ends" timeout 15 tail --pid="$pid" -f /dev/null
    check "having kept the answer it was given" \
        grep -qs 'userConsentsToAnalytics="1"' "$(find "$folder/.config" -name analytics.xml)"
}
first_run_keyboard_row

# The main window started four times in one home and never moved opens where it was, with a window
# manager that frames it (openbox: a title bar above the content) and without one. Each run is
# measured once its window has kept still for two seconds, past the simulated Duon's page; the
# content's place on the screen and the stored position are the same at every start.
settled_origin() {
    local last="" now same=0
    for _ in $(seq 120); do
        now=$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
            /Width:/ { w = $2 } /Height:/ { h = $2 } END { if (x != "") print x "," y " " w "x" h }')
        if [[ -n $now && $now == "$last" ]]; then
            same=$((same + 1))
            ((same >= 8)) && echo "$now" && return 0
        else
            same=0
        fi
        last=$now
        sleep 0.25
    done
    return 1
}
# Starts openbox on the display, for a row with a home of its own (own, folder), and waits until it
# manages the display; sets manager_pid.
start_openbox() {
    local _
    env "${own[@]}" openbox --sm-disable >"$folder/openbox.txt" 2>&1 &
    manager_pid=$!
    pids+=("$manager_pid")
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
}
window_kept_row() {
    local manager=$1 own folder settings pid window run manager_pid="" places=() stored=()
    own_home
    folder=${own[0]#HOME=}
    settings="$folder/.config/Korvalund/Korvalund Control 2/settings.xml"
    if [[ $manager == openbox ]]; then
        if ! command -v openbox >/dev/null; then
            check "openbox is installed (make deps)" false
            return
        fi
        start_openbox
        check "openbox manages the display" xprop -root _NET_SUPPORTING_WM_CHECK
    fi
    for run in 1 2 3 4; do
        env "${own[@]}" "$app" "${args[@]}" --disable-oca-server &
        pid=$!
        pids+=("$pid")
        window=$(find_window "$pid")
        sleep 2.5
        places+=("$(settled_origin "$window")")
        kill -INT "$pid"
        check "the $manager start $run ends" timeout 15 tail --pid="$pid" -f /dev/null
        stored+=("$(grep -o 'windowPosition="[^"]*"' "$settings" 2>/dev/null)")
    done
    for run in 2 3 4; do
        check "$manager: start $run opens where the window was (${places[0]} and ${places[run - 1]})" \
            test -n "${places[0]}" -a "${places[run - 1]}" == "${places[0]}"
        check "$manager: and keeps its stored position (${stored[0]} and ${stored[run - 1]})" \
            test -n "${stored[0]}" -a "${stored[run - 1]}" == "${stored[0]}"
    done
    if [[ -n $manager_pid ]]; then
        kill "$manager_pid"
        wait "$manager_pid" 2>/dev/null
    fi
}
window_kept_row "no window manager"
window_kept_row openbox

# The preferences of the row's program (its pid, window) opened with their key; sets prefs to their
# window once it has the display's focus.
open_preferences() {
    local _
    press "$window" ctrl+comma
    prefs=""
    for _ in $(seq 50); do
        prefs=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Preferences$" 2>/dev/null | head -n 1)
        [[ -n $prefs ]] && has_focus "$prefs" && break
        sleep 0.1
    done
}
# Whether the preferences of the row's program (its pid) are gone from the screen.
preferences_closed() {
    local _
    for _ in $(seq 50); do
        [[ -z $(xdotool search --all --onlyvisible --pid "$pid" --name "^Preferences$" 2>/dev/null) ]] && return 0
        sleep 0.1
    done
    return 1
}
# Under openbox a phone asks to pair, and the user goes on to the preferences with their key while
# the request covers both windows. The phone leaves and the program closes its request: the
# preferences keep the display's focus (openbox does not swap the title bars) and the next key,
# Escape, closes them. The server takes the test's fixed key from the settings file, as a start
# without a keyring does, so that the phone knows it.
closed_request_row() {
    local own folder desktop settings pid window prefs manager_pid relay ports=() _
    if [[ -n $missing_for_phone ]] || ! command -v openbox >/dev/null; then
        echo "skipped: the closed request's row needs openbox and$missing_for_phone"
        return
    fi
    own_home
    folder=${own[0]#HOME=}
    desktop=$folder/Desktop
    settings="$folder/.config/Korvalund/Korvalund Control 2/settings.xml"
    mkdir -p "$(dirname "$settings")"
    printf '<Settings><Mobile remoteConnectionKey="%s"/></Settings>\n' "$server_secret" >"$settings"
    start_openbox
    ENABLE_MODEL_DUMP=ENABLE env "${own[@]}" "$app" "${args[@]}" &
    pid=$!
    pids+=("$pid")
    window=$(find_window "$pid")
    check "the closed request's run opens its window" test -n "$window"
    check "with the Duon connected" dump_holds Duon
    mapfile -t ports < <(ports_of "$pid")
    node "$peers/phone_relay.mjs" "${ports[1]:-58323}" "${ports[0]:-58322}" "$server_public" \
        >"$folder/phone.txt" 2>&1 &
    relay=$!
    pids+=("$relay")
    # The model names the phone that asks, and what the request awaits.
    check "a phone's request to pair shows" dump_holds 'state="awaitingApproval"'
    open_preferences
    check "Ctrl+, opens the preferences with the display's focus" has_focus "${prefs:-none}"
    # While the request covers the preferences, their picture is dimmed; it changes as it goes. It
    # is taken once the window holds still: two shots a tenth of a second apart are alike.
    local covered=$folder/covered.png now=$folder/uncovered.png
    import -window "${prefs:-root}" "$now" 2>/dev/null
    for _ in $(seq 50); do
        sleep 0.1
        import -window "${prefs:-root}" "$covered" 2>/dev/null
        same_picture "$now" "$covered" && break
        cp "$covered" "$now"
    done
    kill "$relay" 2>/dev/null
    wait "$relay" 2>/dev/null
    local uncovered=0
    for _ in $(seq 100); do
        import -window "${prefs:-root}" "$now" 2>/dev/null
        ! same_picture "$covered" "$now" && uncovered=1 && break
        sleep 0.1
    done
    check "the phone leaves and its request no longer covers the preferences" test "$uncovered" -eq 1
    check "the preferences keep the display's focus (on $(xdotool getwindowfocus 2>/dev/null); the main window is $window)" \
        has_focus "${prefs:-none}"
    xdotool key --clearmodifiers Escape
    check "and the next key acts there: Escape closes them" preferences_closed
    check "the program closed the request as the phone left" model_lacks 'state="awaitingApproval"'
    kill -INT "$pid"
    check "the closed request's run ends" timeout 15 tail --pid="$pid" -f /dev/null
    kill "$manager_pid"
    wait "$manager_pid" 2>/dev/null
}
closed_request_row

# Under openbox the user clicks the first input's gain knob, opens the preferences with their key
# and closes them, with Escape and then with Alt+F4: the knob has the keyboard again, Up raises the
# gain, and the model dump's shortcut answers. After Alt+F4 openbox held the keyboard until Alt was
# up, and the program counted Alt as held: no shortcut answered until Alt was pressed alone.
keyboard_back_row() {
    local own folder desktop pid window prefs manager_pid close before after _
    if ! command -v openbox >/dev/null; then
        check "openbox is installed (make deps)" false
        return
    fi
    own_home
    folder=${own[0]#HOME=}
    desktop=$folder/Desktop
    start_openbox
    ENABLE_MODEL_DUMP=ENABLE env "${own[@]}" "$app" "${args[@]}" --disable-oca-server &
    pid=$!
    pids+=("$pid")
    window=$(find_window "$pid")
    check "the keyboard's run opens its window" test -n "$window"
    check "with the Duon connected" dump_holds Duon
    # The first input's gain, from a model dump: none when the dump's shortcut does not answer.
    first_gain() { dump "$window" ctrl+shift+m model.xml && controls | sed -n 's/.*preampGain="\([-0-9.]*\)".*/\1/p'; }
    raised_by_one() {
        after=$(first_gain)
        awk -v a="${after:-0}" -v b="${before:-0}" 'BEGIN { d = a - b - 1; exit !(d < 0.01 && d > -0.01) }'
    }
    # The first strip's gain knob, where the Duon's inputs page puts it at the default size.
    xdotool windowfocus --sync "$window" mousemove --window "$window" 343 187 click 1
    sleep 0.5
    for close in Escape alt+F4; do
        before=$(first_gain)
        open_preferences
        check "Ctrl+, opens the preferences with the display's focus ($close)" has_focus "${prefs:-none}"
        xdotool key --clearmodifiers "$close"
        check "$close closes the preferences" preferences_closed
        for _ in $(seq 30); do has_focus "$window" && break; sleep 0.1; done
        check "after $close the main window has the display's focus" has_focus "$window"
        xdotool key Up
        for _ in $(seq 20); do raised_by_one && break; sleep 0.2; done
        check "after $close Up raises the gain of the knob the user left (${before:-none} to ${after:-none} dB)" \
            raised_by_one
    done
    kill -INT "$pid"
    check "the keyboard's run ends" timeout 15 tail --pid="$pid" -f /dev/null
    kill "$manager_pid"
    wait "$manager_pid" 2>/dev/null
}
keyboard_back_row

[[ $failures -gt 0 ]] && cat "$(log_file)" >&2
[[ $failures -gt 0 && -e $home/phone.txt ]] && cat "$home/phone.txt" >&2

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
