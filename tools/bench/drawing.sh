#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long flywheel-draw takes to write its PDF template, against the least
# that cairo needs to draw the same wheel: draw_once, which draws each element
# of the sheet's SVG once on one page of the sheet's size.  For each wheel it
# makes the report with flywheel, times both programs (the best of RUNS wall
# times) and, with valgrind, counts the instructions each executes (callgrind),
# and prints a table.
#
#     tools/bench/drawing.sh [BUILD_DIR [RUNS]]    (default build/release, 7)
#
# A benchmark, not a test: it fails only when a program does.
set -euo pipefail

# The wheels: name, then the answers to flywheel's seven questions.
CASES=(
    "demo (6 spokes)|\n\n\n\n\n\n7\n"
    "360 spokes, R2 14 in|360\n12\n14\n0.05\n0.05\n\n0.25\n"
    "24 spokes, R2 55 in|24\n40\n55\n1\n1.5\n\n5\n"
)
PAPER=letter

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-7}
flywheel=$build/app/flywheel
draw=$build/draw/flywheel-draw
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The yardstick, built as the release build builds the programs.
read -ra cairo <<<"$(pkg-config --cflags --libs cairo)"
c++ -std=c++20 -O3 -DNDEBUG -o "$work/draw_once" "$root/tools/bench/draw_once.cpp" "${cairo[@]}"

now_ns() { date +%s%N; }

# The best wall time of `runs` runs of a command, in microseconds.
best_us() {
    local best=0 start took
    for ((i = 0; i < runs; i++)); do
        start=$(now_ns)
        "$@" >/dev/null
        took=$(($(now_ns) - start))
        if ((best == 0 || took < best)); then best=$took; fi
    done
    echo $((best / 1000))
}

# Instructions executed, in millions, or "-" without valgrind.
instructions() {
    command -v valgrind >/dev/null || { echo "-"; return; }
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | awk '{printf "%.0f", $1 / 1e6}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

printf '%-24s %5s %10s %10s %6s %9s %9s %6s\n' wheel pages "draw ms" "once ms" ratio \
    "draw Mi" "once Mi" ratio
for entry in "${CASES[@]}"; do
    name=${entry%%|*}
    answers=${entry#*|}
    dir=$work/case
    rm -rf "$dir" && mkdir "$dir" && cd "$dir"
    # flywheel ends with status 3 when the whole-degree solution has a
    # WARNING (a 360-spoke wheel's always does); the exact one is drawn.
    printf '%b' "$answers" | "$flywheel" >/dev/null || [ $? -eq 3 ]
    "$draw" -o sheet.svg
    "$draw" --pdf --paper $PAPER -o template.pdf
    pages=$(pdfinfo template.pdf 2>/dev/null | sed -n 's/^Pages: *//p')
    draw_us=$(best_us "$draw" --pdf --paper $PAPER -o template.pdf)
    once_us=$(best_us "$work/draw_once" sheet.svg once.pdf)
    draw_mi=$(instructions "$draw" --pdf --paper $PAPER -o template.pdf)
    once_mi=$(instructions "$work/draw_once" sheet.svg once.pdf)
    printf '%-24s %5s %10s %10s %6s %9s %9s %6s\n' "$name" "${pages:--}" "$(ms "$draw_us")" \
        "$(ms "$once_us")" "$(ratio "$draw_us" "$once_us")" "$draw_mi" "$once_mi" \
        "$(ratio "$draw_mi" "$once_mi")"
done
