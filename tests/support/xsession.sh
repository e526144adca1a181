#!/usr/bin/env bash
# Runs a command on a private X display, inside its own D-Bus session (for
# AT-SPI), optionally with a window manager. The X server picks a free display
# itself (-displayfd), so nothing collides with another server on this machine.
# Usage: xsession.sh [--wm] COMMAND [ARG...]. Exit 77 (skipped) where X cannot start.
set -u
wm=0
if [ "${1:-}" = "--wm" ]; then
    wm=1
    shift
fi
tools=(Xvfb dbus-run-session xdotool)
[ "$wm" = 1 ] && tools+=(openbox wmctrl)
for tool in "${tools[@]}"; do
    command -v "$tool" > /dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

exec {displayfd}> "$work/display"
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
exec {displayfd}>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
number=$(head -n 1 "$work/display" | tr -dc '0-9')
if [ -z "$number" ]; then
    echo "SKIPPED: Xvfb could not start"
    cat "$work/xvfb.log"
    exit 77
fi
export DISPLAY=":$number"
echo "X display $DISPLAY"

if [ "$wm" = 1 ]; then
    openbox --sm-disable > "$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do wmctrl -m > /dev/null 2>&1 && break; sleep 0.05; done
    wmctrl -m > /dev/null 2>&1 || { echo "SKIPPED: the window manager did not start"; exit 77; }
fi

dbus-run-session -- "$@"
