#!/usr/bin/env bash
# Runs the calculator in a real terminal (tmux) and checks what a user sees:
# each question is on the screen before anything is typed, the answers echo,
# the screen is yellow on green, and the colours are put back at exit.
set -euo pipefail
exe=$1
dir=$(mktemp -d)
sock="flywheel-test-$$"
tm() { tmux -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen:"; tm capture-pane -t fw -p -e | cat -v; exit 1; }

# Waits until the screen shows the text (a fixed string; the screen copy
# drops trailing blanks).
wait_for() {
    for _ in $(seq 1 100); do
        tm capture-pane -t fw -p | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the screen never showed: $1"
}

tm new-session -d -s fw -x 100 -y 40 \
    "cd '$dir' && env -u NO_COLOR TERM=xterm-256color '$exe'; echo EXIT=\$?; sleep 60"

wait_for "Number of spokes [6] ?"
for _ in 1 2 3 4 5; do
    tm send-keys -t fw Enter
done
wait_for "Offset from spoke CL to outer hole center [0 in] ?"
tm send-keys -t fw Enter
wait_for "Angle from spoke CL to outer hole center [0 deg] ?"
tm send-keys -t fw 7 Enter
wait_for "EXIT=0"

screen=$(tm capture-pane -t fw -p)
grep -qF "Angle from spoke CL to outer hole center [0 deg] ? 7" <<<"$screen" ||
    fail "the typed answer did not echo"
grep -qF "Your data is on: FLYWHEEL.OUT" <<<"$screen" || fail "no closing line"

coloured=$(tm capture-pane -t fw -p -e)
esc=$'\e'
[[ $coloured == "${esc}[93m${esc}[42mTAPERED (OR STRAIGHT) SPOKE FLYWHEEL CALCULATIONS"* ]] ||
    fail "the title is not yellow on green"
grep -qF "${esc}[39m${esc}[49mEXIT=0" <<<"$coloured" ||
    grep -qF "${esc}[0mEXIT=0" <<<"$coloured" || fail "the colours were not reset at exit"

report="$dir/FLYWHEEL.OUT"
[ -s "$report" ] || fail "no report"
head -c 22 "$report" | od -c | grep -q '\\r  \\n' || fail "the report's lines do not end in CR LF"
echo "terminal session: ok"
