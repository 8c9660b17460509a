#!/bin/sh
# Starts a private system bus and an avahi-daemon on it, the daemon in network and mount
# namespaces of its own (a veth pair up with multicast, a tmpfs over its run folder), so that
# the advertisement test touches neither the machine's bus nor its network. Prints
# "ready <bus address>" once the daemon is on the bus, or "skipped: <reason>", then waits;
# SIGTERM stops both daemons.
# Usage: private_avahi.sh <folder>
folder=$1
skip() { echo "skipped: $1"; exit 0; }
[ "$(id -u)" = 0 ] || skip "not root: namespaces and avahi-daemon need it"
for tool in dbus-daemon avahi-daemon unshare ip; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is missing"
done
cat > "$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$folder/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
CONF
cat > "$folder/avahi.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=v0
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
address=unix:path=$folder/bus
dbus-daemon --config-file="$folder/bus.conf" --nofork --nopidfile >"$folder/dbus.log" 2>&1 &
bus=$!
avahi=
stop() { [ -n "$avahi" ] && kill $avahi 2>/dev/null; kill $bus 2>/dev/null; wait; exit 0; }
trap stop TERM INT
for i in $(seq 100); do [ -S "$folder/bus" ] && break; sleep 0.05; done
[ -S "$folder/bus" ] || { kill $bus; skip "the private bus did not start"; }
DBUS_SYSTEM_BUS_ADDRESS=$address unshare --net --mount sh -c "
    ip link add v0 type veth peer name v1 && ip link set v0 up && ip link set v1 up &&
    ip link set v0 multicast on && ip addr add 192.0.2.1/24 dev v0 &&
    mkdir -p /run/avahi-daemon && mount -t tmpfs tmpfs /run/avahi-daemon &&
    exec avahi-daemon --no-drop-root --no-chroot --no-rlimits -f '$folder/avahi.conf'" >"$folder/avahi.log" 2>&1 &
avahi=$!
for i in $(seq 200); do
    grep -q "Server startup complete" "$folder/avahi.log" 2>/dev/null && break
    kill -0 $avahi 2>/dev/null || break
    sleep 0.05
done
if ! grep -q "Server startup complete" "$folder/avahi.log"; then
    reason=$(tail -n 1 "$folder/avahi.log")
    [ -n "$avahi" ] && kill $avahi 2>/dev/null
    kill $bus 2>/dev/null
    wait
    skip "avahi-daemon did not start: $reason"
fi
echo "ready $address"
# Ends with the test, even one that died without stopping it.
parent=$PPID
while kill -0 "$parent" 2>/dev/null; do sleep 1 & wait $!; done
stop
