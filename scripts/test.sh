#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the release
# build and in the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
export QT_QPA_PLATFORM=offscreen

cmake --preset release
cmake --build --preset release
ctest --preset release

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

# libFuzzer run of the number reader (bounded time, TAVELOR_FUZZ_SECONDS).
cmake --preset fuzz -DTAVELOR_FUZZ_SECONDS="${TAVELOR_FUZZ_SECONDS:-60}"
cmake --build --preset fuzz
ctest --preset fuzz
