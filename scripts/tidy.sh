#!/usr/bin/env bash
# scripts/tidy.sh: clang-tidy with the checks of .clang-tidy over the sources, from
# the compile commands of build/asan (./test makes them). Exits 1 on a finding.
# Debian's clang-tidy 14 crashes parsing some files that use the _cp866 literal;
# those are named and skipped, not counted as findings.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [ -z "$tidy" ]; then
    echo "tidy.sh: run-clang-tidy not found (Debian package clang-tidy)" >&2
    exit 2
fi
if [ ! -f "$root/build/asan/compile_commands.json" ]; then
    echo "tidy.sh: build/asan/compile_commands.json is missing; run ./test first" >&2
    exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$tidy" -p "$root/build/asan" -j "$(nproc)" -quiet "$root/(src|tests|tools)/" >"$log" 2>&1
plain=$(sed 's/\x1b\[[0-9;]*m//g' "$log")
crashed=$(grep -E '^[0-9]+\.	.*: parsing function body' <<<"$plain" | sed 's/^[0-9]*\.	\([^:]*\):.*/\1/' | sort -u)
[ -n "$crashed" ] && printf 'tidy.sh: clang-tidy crashed on, and skipped:\n%s\n' "$crashed" >&2
findings=$(grep -E ': (warning|error): .*\[[a-z.-]+(,-warnings-as-errors)?\]$' <<<"$plain" | sort -u)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    exit 1
fi
echo "tidy.sh: no findings"
