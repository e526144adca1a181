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

# Commit subjects of at most 72 characters (CONTRIBUTING.md), from the commit that
# made it a check; skipped where there is no history (a tarball, a shallow clone).
rule_since=298810735bd72f6b4c8a01e85f8b354c4acd5009
if git rev-parse --git-dir > /dev/null 2>&1 && git cat-file -e "$rule_since" 2> /dev/null; then
    long=$(git log --format=%s "$rule_since..HEAD" | awk 'length > 72')
    if [ -n "$long" ]; then
        echo "Commit subjects longer than 72 characters:"
        echo "$long"
        exit 1
    fi
    echo "commit subjects: $(git rev-list --count "$rule_since..HEAD") checked, none over 72 characters"
fi
