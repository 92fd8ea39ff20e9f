#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the core's own arithmetic (the extended type and the correctly rounded
# sine and arc sine) costs: the instructions (valgrind's callgrind) of the
# whole demonstration run of flywheel and of one trial of the rotation search
# (edge_gap, counted alone over tools/bench/edge_gap_trials.cpp's spread of
# rotations), for the current tree and for each earlier commit named, and
# the ratio now / then.  Each earlier commit is checked out in a temporary
# git worktree under /tmp; it and the current tree as it stands (uncommitted
# changes too) are built there as the release build builds them.
#
#     tools/bench/arithmetic.sh [COMMIT...]
#
# Default commits: f96f6fd^ (before the extended type and the sine) and
# a5424b1^ (the extended type, the library's sine).  TRIALS (environment,
# default 20000) is the number of edge gaps counted.  A benchmark, not a
# test: it fails only when a build or a program does.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
trials=${TRIALS:-20000}
if (($# == 0)); then set -- 'f96f6fd^' 'a5424b1^'; fi
# The demonstration: 6 spokes, R1, R2, D1, D2, no offset, then theta2 7.
answers='6\n0.44\n1.367\n0.1875\n0.1875\n0\n7\n'

if ! command -v valgrind >/dev/null; then
    echo "arithmetic.sh: valgrind is needed (Debian package valgrind)" >&2
    exit 1
fi
work=$(mktemp -d /tmp/flywheel-arithmetic.XXXXXX)
trees=()
cleanup() {
    for tree in "${trees[@]}"; do git -C "$root" worktree remove --force "$tree" || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Builds flywheel and the trial driver from source tree $1 into $2.
build() {
    local src=$1 out=$2
    cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLYWHEEL_TESTS=OFF >/dev/null
    cmake --build "$out" -j6 --target flywheel >/dev/null
    c++ -std=c++20 -O3 -DNDEBUG -ffp-contract=off -I "$out/offered/flywheel_layout" \
        -o "$out/edge_gap_trials" "$root/tools/bench/edge_gap_trials.cpp" \
        "$out/layout/libflywheel_layout.a"
}

# Instructions callgrind counts for a command, with extra valgrind options first.
collected() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# "demo_instructions trial_instructions" of build $1.
measure() {
    local out=$1 scratch=$work/scratch demo gaps
    rm -rf "$scratch" && mkdir "$scratch"
    demo=$(cd "$scratch" && printf '%b' "$answers" | collected "$out/app/flywheel")
    gaps=$(collected --toggle-collect='edge_gap*' "$out/edge_gap_trials" "$trials")
    echo "$demo $(awk -v g="$gaps" -v n="$trials" 'BEGIN { printf "%.1f", g / n }')"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

build "$root" "$work/current"
read -r now_demo now_trial <<<"$(measure "$work/current")"

echo "current tree: demonstration $now_demo instructions, one trial $now_trial"
printf '%-22s %12s %12s %6s %10s %10s %6s\n' "before" "demo then" "demo now" ratio \
    "trial then" "trial now" ratio
for commit in "$@"; do
    hash=$(git -C "$root" rev-parse --short "$commit")
    tree=$work/tree-$hash
    git -C "$root" worktree add --detach "$tree" "$hash" >/dev/null 2>&1
    trees+=("$tree")
    build "$tree" "$tree/build"
    read -r demo trial <<<"$(measure "$tree/build")"
    printf '%-22s %12s %12s %6s %10s %10s %6s\n' "$commit ($hash)" "$demo" "$now_demo" \
        "$(ratio "$now_demo" "$demo")" "$trial" "$now_trial" "$(ratio "$now_trial" "$trial")"
done
