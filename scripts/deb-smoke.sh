#!/usr/bin/env bash
# Builds the .deb, installs it on this machine, checks that the installed program
# opens its window, writes its notes where a user may write, and quits when asked;
# then removes it and the user it made. Needs root (CI runs it); expects the
# release build. The program runs on a private X display that the X server picks.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
user=tavelorsmoke

# Runs on the private display (see tests/support/xsession.sh); $1 is a work folder.
drive() {
    local work=$1
    # A stand-in for the desktop's opener that only records.
    mkdir -p "$work/bin"
    cat > "$work/bin/xdg-open" << 'OPENER'
#!/bin/sh
printf '%s\n' "$1" >> "$HOME/opened.txt"
OPENER
    chmod 755 "$work/bin/xdg-open"

    # An ordinary user: the program's directory is not theirs to write in.
    local home
    home=$(getent passwd "$user" | cut -d: -f6)
    runuser -u "$user" -- env HOME="$home" DISPLAY="$DISPLAY" PATH="$work/bin:$PATH" \
        LANG=fr_FR.UTF-8 QT_QPA_PLATFORM=xcb tavelor > "$work/tavelor.log" 2>&1 &
    local app=$!

    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavelor$' | head -n 1)
    [ -n "$window" ] || { echo "no window"; cat "$work/tavelor.log"; exit 1; }
    echo "window opened: $window"
    xdotool windowfocus --sync "$window"
    sleep 0.5

    # Fichier > Notes: a stamp in the user's data directory, and the editor asked for it.
    xdotool key --window "$window" alt+f
    sleep 0.5
    xdotool key n
    for _ in $(seq 50); do [ -s "$home/opened.txt" ] && break; sleep 0.1; done
    local notes="$home/.local/share/tavelor/tavelor.txt"
    grep -Eq '^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$' "$notes" || { echo "no stamp in $notes"; exit 1; }
    [ "$(cat "$home/opened.txt")" = "$notes" ] || { echo "editor asked for $(cat "$home/opened.txt")"; exit 1; }
    [ ! -e /usr/lib/tavelor/tavelor.txt ] || { echo "notes written into the program's directory"; exit 1; }
    echo "notes stamp written to $notes"

    # Escape asks the quit question; Enter answers OK.
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    local box title
    box=$(timeout 10 xdotool search --sync --onlyvisible --name '^KENAVO$' | head -n 1)
    [ -n "$box" ] || { echo "no quit question"; exit 1; }
    title=$(xprop -id "$box" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    [ "$title" = "KENAVO" ] || { echo "quit question titled '$title'"; exit 1; }
    xdotool windowfocus --sync "$box"
    xdotool key Return
    for _ in $(seq 100); do kill -0 "$app" 2> /dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2> /dev/null; then
        echo "program still running after OK"
        kill "$app"
        exit 1
    fi
    wait "$app"
    echo "program exited cleanly ($?)"
}

if [ "${1:-}" = "--drive" ]; then
    drive "$2"
    exit
fi

(cd build/release && cpack -G DEB > /dev/null)
deb=$(ls -t build/release/tavelor_*.deb | head -n 1)
echo "package: $deb"
depends=$(dpkg-deb --field "$deb" Depends)
echo "depends: $depends"
grep -q 'libqt6widgets6' <<< "$depends" || { echo "shared-library dependencies missing"; exit 1; }
# Printing and the calendar file are modules loaded on first use: their libraries
# are still the package's dependencies.
for library in libqt6printsupport6 libical3; do
    grep -q "$library" <<< "$depends" || { echo "$library missing from the dependencies"; exit 1; }
done

apt-get install -y "./$deb" > /dev/null
work=$(mktemp -d)
chmod 755 "$work"
made_user=0
cleanup() {
    apt-get remove -y tavelor > /dev/null || true
    [ "$made_user" = 1 ] && userdel --remove "$user" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

test -x /usr/lib/tavelor/tavelor && test -f /usr/lib/tavelor/tavelor.html && test -L /usr/bin/tavelor
# The reports' reading process runs with the libraries the package pulled in.
/usr/lib/tavelor/tavelor-scanreader read /etc/hostname | grep -q '"problem":"not-dicom"' ||
    { echo "the reading process does not answer"; exit 1; }
test -f /usr/lib/tavelor/libtavelor_print.so && test -f /usr/lib/tavelor/libtavelor_ics.so

if ! id "$user" > /dev/null 2>&1; then
    useradd --create-home "$user"
    made_user=1
fi
home=$(getent passwd "$user" | cut -d: -f6)
rm -f "$home/opened.txt" "$home/.local/share/tavelor/tavelor.txt"

bash tests/support/xsession.sh bash "$0" --drive "$work"
