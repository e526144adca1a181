#!/usr/bin/env bash
# The house's checks: every C++ file as .clang-format lays it out, and clang-tidy's
# bug-prone and performance checks (.clang-tidy) clean on src/. Needs the release
# build's compile_commands.json (scripts/test.sh makes it). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# Listed from the tree, not from git: the checks hold for a tarball too.
cxx_files() { find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort; }
files=$(cxx_files src tests bench tools fuzz)
if ! clang-format --dry-run -Werror $files; then
    echo "Formatting differs from .clang-format: run clang-format -i on the files above."
    exit 1
fi
echo "format: $(echo "$files" | wc -l) files as .clang-format lays them out"

[ -f build/release/compile_commands.json ] || cmake --preset release > /dev/null
sources=$(cxx_files src | grep '\.cpp$')
echo "$sources" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/release --quiet
echo "clang-tidy: $(echo "$sources" | wc -l) files of src/ clean"
