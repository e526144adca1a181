#!/usr/bin/env bash
# Runs a command with two file systems of its own, in a private mount namespace:
# a nearly full one (TAVELOR_FULL_DIR) and a read-only one (TAVELOR_READONLY_DIR).
# Exit 77 (skipped) where no mount namespace can be made.
set -u
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir "$root/full" "$root/readonly"
unshare -rm true 2> /dev/null || { echo "SKIPPED: no mount namespace here"; exit 77; }
# 8 KiB: less than any page's PDF.
unshare -rm bash -c '
    mount -t tmpfs -o size=8k tmpfs "$1/full" &&
    mount -t tmpfs -o ro,size=64k tmpfs "$1/readonly" || exit 77
    shift
    TAVELOR_FULL_DIR="$0/full" TAVELOR_READONLY_DIR="$0/readonly" exec "$@"
' "$root" "$root" "$@"
