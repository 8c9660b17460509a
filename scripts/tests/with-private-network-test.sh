#!/usr/bin/env bash
# Checks the tests' network wrapper: where a namespace can be made, two commands hold one fixed port
# at once, each on a loopback of its own that is up, still as the user who started them, reach a
# display started outside and start displays of their own side by side; as root this is checked
# for an unprivileged user too, whose namespace comes with a user namespace. Where none can be made
# (a stand-in unshare that fails), the command runs as it is and is not told otherwise, and a build
# that counted on the namespace fails.
set -uo pipefail
wrapper=$(cd "$(dirname "$0")/../.." && pwd)/cmake/with-private-network.sh
display=$(dirname "$wrapper")/with-display.sh
folder=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$folder"' EXIT
chmod 0777 "$folder"
fail() { echo "FAIL: $*" >&2; exit 1; }
outside=$(readlink /proc/self/ns/net)
# Outside the server's port ranges, so that a wrapper that made no namespace meets no test's server.
port=47381
hold='import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
# A loopback that is down takes the bind but carries no connection.
socket.create_connection(s.getsockname(), timeout=5)
print("held", flush=True)
time.sleep(int(sys.argv[2]))'

# namespaced <who> <wrappers> <command prefix>...: the cases of a run in a namespace, the wrappers
# taken from that folder and the command started through the prefix (nothing, or one that changes
# the user).
namespaced() {
    local who=$1 wrapper=$2/with-private-network.sh display=$2/with-display.sh held
    shift 2
    "$@" "$wrapper" --check || fail "$who: no namespace, though a first one was made"
    [[ $("$@" "$wrapper" readlink /proc/self/ns/net) != "$outside" ]] || fail "$who: ran in the caller's network"
    [[ $("$@" "$wrapper" --required readlink /proc/self/ns/net) != "$outside" ]] ||
        fail "$who: --required ran in the caller's network"
    [[ $("$@" "$wrapper" id -u) == $("$@" id -u) ]] || fail "$who: the command runs as another user"
    [[ $("$@" "$wrapper" printenv KC_PRIVATE_NETWORK) == 1 ]] || fail "$who: the command is not told it has a network"
    [[ $("$@" "$wrapper" printf '<%s>' 'a b' '' '$x') == '<a b><><$x>' ]] || fail "$who: the arguments changed"
    "$@" "$wrapper" sh -c 'exit 7'
    (($? == 7)) || fail "$who: the command's exit status was lost"
    held=$folder/held-$who
    "$@" "$wrapper" python3 -c "$hold" "$port" 30 >"$held" &
    for _ in $(seq 100); do [[ -s $held ]] && break; sleep 0.1; done
    [[ $(cat "$held") == held ]] || fail "$who: no connection on the loopback"
    "$@" "$wrapper" python3 -c "$hold" "$port" 0 >/dev/null || fail "$who: a second command could not hold the port too"
    kill %% 2>/dev/null
    wait 2>/dev/null
    if command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null; then
        DISPLAY= "$@" "$display" "$wrapper" xdpyinfo >/dev/null 2>&1 || fail "$who: a display started outside is out of reach"
        # Displays started side by side, each inside a network of its own, all answer, each on a
        # number of its own while they all run.
        local shown=$folder/shown-$who
        mkdir "$shown" && chmod 0777 "$shown"
        for i in $(seq 8); do
            DISPLAY= "$@" "$wrapper" "$display" sh -c 'xdpyinfo >/dev/null && echo "$DISPLAY" >"$1/$2" || exit 1
                for _ in $(seq 300); do [ "$(ls "$1" | wc -l)" -ge 8 ] && exit 0; sleep 0.1; done' sh "$shown" "$i" &
        done
        wait
        [[ $(cat "$shown"/* 2>/dev/null | sort -u | wc -l) == 8 ]] ||
            fail "$who: displays side by side did not all start on numbers of their own: $(cat "$shown"/* 2>/dev/null | tr '\n' ' ')"
    fi
}

# can_unshare <command prefix>...: whether the machine gives that user a network namespace, asked
# of unshare itself rather than of the wrapper under test.
can_unshare() {
    if [[ $("$@" id -u) == 0 ]]; then "$@" unshare --net true; else "$@" unshare --user --map-root-user --net true; fi 2>/dev/null
}
if can_unshare; then
    namespaced "$(id -un)" "$(dirname "$wrapper")"
else
    echo "skipped: no network namespace can be made here"
fi
if ((EUID == 0)) && command -v setpriv >/dev/null; then
    nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$folder")
    # The checkout may lie where only its owner may enter (root's home): that user runs copies of
    # the wrappers from the test's own folder.
    copies=$folder/wrappers
    mkdir -m 0755 "$copies"
    cp "$wrapper" "$display" "$copies/"
    if ! "${nobody[@]}" test -x "$copies/with-private-network.sh" -a -x "$copies/with-display.sh"; then
        echo "skipped: an unprivileged user cannot reach the test's folder $folder"
    elif can_unshare "${nobody[@]}"; then
        namespaced unprivileged "$copies" "${nobody[@]}"
    else
        echo "skipped: an unprivileged user gets no user namespace here"
    fi
fi

# No namespace to be had: unshare fails as it does where the kernel or a container forbids it.
mkdir "$folder/stand-in"
printf '#!/bin/sh\nexit 1\n' >"$folder/stand-in/unshare"
chmod +x "$folder/stand-in/unshare"
without=(env PATH="$folder/stand-in:$PATH" KC_PRIVATE_NETWORK=1)
"${without[@]}" "$wrapper" --check && fail "--check found a namespace where none can be made"
[[ $("${without[@]}" "$wrapper" readlink /proc/self/ns/net) == "$outside" ]] || fail "the fallback ran elsewhere"
"${without[@]}" "$wrapper" printenv KC_PRIVATE_NETWORK && fail "the fallback's command is told it has a network"
[[ $("${without[@]}" "$wrapper" printf '<%s>' 'a b' '' '$x') == '<a b><><$x>' ]] || fail "the fallback changed the arguments"
"${without[@]}" "$wrapper" sh -c 'exit 7'
(($? == 7)) || fail "the fallback lost the command's exit status"
"${without[@]}" "$wrapper" --required touch "$folder/ran" 2>/dev/null && fail "--required passed without a namespace"
[[ ! -e $folder/ran ]] || fail "--required ran the command without a namespace"
echo "with-private-network: ok"
