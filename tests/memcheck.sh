#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demonstration run under valgrind's memcheck: any error fails.
set -euo pipefail
valgrind=$1 exe=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf '\n\n\n\n\n\n7\n' | "$valgrind" --error-exitcode=1 --leak-check=full -q "$exe" >/dev/null
printf '\n\n\n\n\n\n\n' | "$valgrind" --error-exitcode=1 --leak-check=full -q "$exe" >/dev/null ||
    [ $? -eq 2 ]
echo "memcheck: clean"
