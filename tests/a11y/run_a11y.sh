#!/usr/bin/env bash
# Runs check_a11y.py on a private X display inside its own D-Bus session.
# Usage: run_a11y.sh PROGRAM. Exit 77 (skipped) where the tools are missing.
set -u
program=$1
here=$(dirname "$0")
for tool in Xvfb dbus-run-session xdotool /usr/bin/python3; do
    command -v "$tool" > /dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
display=:$((60 + RANDOM % 200))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2> /dev/null' EXIT
sleep 1
kill -0 $xvfb 2> /dev/null || { echo "SKIPPED: Xvfb could not start on $display"; exit 77; }
export DISPLAY=$display
# Debian's own python, where python3-pyatspi lives.
dbus-run-session -- /usr/bin/python3 "$here/check_a11y.py" "$program"
