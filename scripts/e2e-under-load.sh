#!/usr/bin/env bash
# The end-to-end and accessibility suites three times in a row while every core
# is kept busy, as on a machine shared with other work. Needs a build made by
# scripts/test.sh (or cmake --preset release and a build) and stress-ng.
# Usage: scripts/e2e-under-load.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
command -v stress-ng > /dev/null || { echo "stress-ng is not installed"; exit 1; }
stress-ng --cpu "$(nproc)" --timeout 60m --quiet &
stress=$!
trap 'kill "$stress" 2> /dev/null || true' EXIT
ctest --test-dir "$build" -L "e2e|a11y" --repeat until-fail:3 --output-on-failure
