#!/usr/bin/env bash
# Installs the build into a scratch directory and validates what a desktop sees.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr > /dev/null
root="$stage/usr"

test -x "$root/lib/tavelor/tavelor" || { echo "executable missing"; exit 1; }
test -f "$root/lib/tavelor/tavelor.html" || { echo "manual not beside the executable"; exit 1; }
# Printing and the calendar file load on first use, from beside the executable.
for module in libtavelor_print.so libtavelor_ics.so; do
    test -f "$root/lib/tavelor/$module" || { echo "$module not beside the executable"; exit 1; }
done
# The reports' reading process, and DCMTK with it, stay out of the program.
test -x "$root/lib/tavelor/tavelor-scanreader" || { echo "reading process not beside the executable"; exit 1; }
[ "$(readlink "$root/bin/tavelor")" = "../lib/tavelor/tavelor" ] || { echo "bin/tavelor link wrong"; exit 1; }
test -f "$root/share/icons/hicolor/scalable/apps/org.tavelor.Tavelor.svg" || { echo "icon missing"; exit 1; }

# Not even a hint (two main categories show the program twice in some menus).
report=$(desktop-file-validate "$root/share/applications/org.tavelor.Tavelor.desktop" 2>&1) ||
    { echo "$report"; exit 1; }
[ -z "$report" ] || { echo "desktop entry: $report"; exit 1; }
grep -q '^Categories=Science;MedicalSoftware;$' "$root/share/applications/org.tavelor.Tavelor.desktop"
grep -q '^Exec=tavelor$' "$root/share/applications/org.tavelor.Tavelor.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.tavelor.Tavelor.metainfo.xml"
echo "installed files valid"
