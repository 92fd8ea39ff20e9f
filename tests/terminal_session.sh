#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the calculator in a real terminal (tmux) and checks what a user sees:
# each question is on the screen before anything is typed, the answers echo,
# the screen is yellow on green, and the colours are put back at exit and
# when the user ends the program with Ctrl-C.
set -euo pipefail
tmux=$1 exe=$2
dir=$(mktemp -d)
sock="flywheel-test-$$"
tm() { "$tmux" -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen:"; tm capture-pane -t "$pane" -p -e | cat -v; exit 1; }

# Waits until the screen shows the text (a fixed string; the screen copy
# drops trailing blanks).
wait_for() {
    for _ in $(seq 1 100); do
        tm capture-pane -t "$pane" -p | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the screen never showed: $1"
}

pane=run
tm new-session -d -s "$pane" -x 100 -y 40 \
    "cd '$dir' && env -u NO_COLOR TERM=xterm-256color '$exe'; echo EXIT=\$?; sleep 60"

wait_for "Number of spokes [6] ?"
for _ in 1 2 3 4 5; do
    tm send-keys -t "$pane" Enter
done
wait_for "Offset from spoke CL to outer hole center [0 in] ?"
tm send-keys -t "$pane" Enter
wait_for "Angle from spoke CL to outer hole center [0 deg] ?"
tm send-keys -t "$pane" 7 Enter
wait_for "EXIT=0"

screen=$(tm capture-pane -t "$pane" -p)
grep -qF "Angle from spoke CL to outer hole center [0 deg] ? 7" <<<"$screen" ||
    fail "the typed answer did not echo"
grep -qF "Your data is on: FLYWHEEL.OUT" <<<"$screen" || fail "no closing line"

coloured=$(tm capture-pane -t "$pane" -p -e)
esc=$'\e'
[[ $coloured == "${esc}[93m${esc}[42mTAPERED (OR STRAIGHT) SPOKE FLYWHEEL CALCULATIONS"* ]] ||
    fail "the title is not yellow on green"
grep -qF "${esc}[39m${esc}[49mEXIT=0" <<<"$coloured" ||
    grep -qF "${esc}[0mEXIT=0" <<<"$coloured" || fail "the colours were not reset at exit"

report="$dir/FLYWHEEL.OUT"
[ -s "$report" ] || fail "no report"
head -c 22 "$report" | od -c | grep -q '\\r  \\n' || fail "the report's lines do not end in CR LF"

# Correcting an answer before Enter: Left, Home and Ctrl-U edit the line, Up
# recalls an earlier answer of this run; the report holds the corrected values.
pane=edited
tm new-session -d -s "$pane" -x 100 -y 40 \
    "cd '$dir' && env -u NO_COLOR TERM=xterm-256color '$exe'; echo EXIT=\$?; sleep 60"
wait_for "Number of spokes [6] ?"
tm send-keys -t "$pane" 8 Left 1 Enter
wait_for "Radius on which inner holes are located [0.44 in] ?"
tm send-keys -t "$pane" Enter
wait_for "Radius on which outer holes are located [1.367 in] ?"
tm send-keys -t "$pane" 2 Enter
wait_for "Diameter of inner holes [0.1875 in] ?"
tm send-keys -t "$pane" 16 Home 3/ Enter
wait_for "Diameter of outer holes [0.1875 in] ?"
tm send-keys -t "$pane" 0.25 End BSpace BSpace 5 Enter
wait_for "Offset from spoke CL to outer hole center [0 in] ?"
tm send-keys -t "$pane" Enter
wait_for "Angle from spoke CL to outer hole center [0 deg] ?"
tm send-keys -t "$pane" Up Up Up C-u 5 Enter
wait_for "EXIT="
screen=$(tm capture-pane -t "$pane" -p)
grep -qF "Number of spokes [6] ? 18" <<<"$screen" || fail "the corrected answer is not shown"
grep -qF "Diameter of inner holes [0.1875 in] ? 3/16" <<<"$screen" || fail "Home did not edit"
report=$(tr -d '\r' <"$dir/FLYWHEEL.OUT")
for line in "Number of spokes = 18" "(R2) = 2.000 in" "(2*r1) = 0.188 in" "(2*r2) = 0.500 in" \
            "(theta2) = 5.000 deg"; do
    grep -qF -- "$line" <<<"$report" || fail "the report does not hold: $line"
done

# Ctrl-C at a question: the program ends as the signal would, colours reset.
# The shell around it traps the signal so that it lives on to say the status.
pane=interrupted
tm new-session -d -s "$pane" -x 100 -y 40 \
    "trap : INT; cd '$dir' && env -u NO_COLOR TERM=xterm-256color '$exe'; echo EXIT=\$?;
     stty -a | grep -q ' icanon .* echo ' && echo MODES=cooked; sleep 60"
wait_for "Number of spokes [6] ?"
tm send-keys -t "$pane" 1 C-c
wait_for "EXIT=130"
# The line editor's key-by-key modes went with the program.
wait_for "MODES=cooked"
coloured=$(tm capture-pane -t "$pane" -p -e)
grep -qF "${esc}[39m${esc}[49mEXIT=130" <<<"$coloured" ||
    grep -qF "${esc}[0mEXIT=130" <<<"$coloured" || fail "the colours were not reset on Ctrl-C"

# Ctrl-\ at a question: the same, by SIGQUIT.
pane=quit
tm new-session -d -s "$pane" -x 100 -y 40 \
    "trap : QUIT; cd '$dir' && env -u NO_COLOR TERM=xterm-256color '$exe'; echo EXIT=\$?; sleep 60"
wait_for "Number of spokes [6] ?"
tm send-keys -t "$pane" 'C-\'
wait_for "EXIT=131"
coloured=$(tm capture-pane -t "$pane" -p -e)
# The shell says "Quit" for a program ended by SIGQUIT, after the reset.
grep -qE "${esc}\[(39m${esc}\[49m|0m)(Quit|EXIT=131)" <<<"$coloured" || fail "the colours were not reset on Ctrl-\\"

# Ctrl-Z in a shell with job control: the terminal's own colours while the
# program is stopped; after fg the colours and the question are back.
pane=stopped
tm new-session -d -s "$pane" -x 100 -y 40 "env -u NO_COLOR TERM=xterm-256color PS1='$ ' bash --norc -i"
wait_for '$'
tm send-keys -t "$pane" "cd '$dir' && '$exe'; echo EXIT=\$?" Enter
wait_for "Number of spokes [6] ?"
tm send-keys -t "$pane" C-z
wait_for "Stopped"
tm send-keys -t "$pane" "echo STOPPED-HERE" Enter
wait_for "STOPPED-HERE"
coloured=$(tm capture-pane -t "$pane" -p -e)
grep -F "STOPPED-HERE" <<<"$coloured" | grep -vqF "${esc}[42m" ||
    fail "the terminal stayed green while the program was stopped"
tm send-keys -t "$pane" fg Enter
for _ in $(seq 1 100); do
    [ "$(tm capture-pane -t "$pane" -p | grep -cF 'Number of spokes [6] ?')" -ge 2 ] && break
    sleep 0.05
done
[ "$(tm capture-pane -t "$pane" -p | grep -cF 'Number of spokes [6] ?')" -ge 2 ] ||
    fail "the question was not shown again after fg"
for _ in 1 2 3 4 5 6; do
    tm send-keys -t "$pane" Enter
done
tm send-keys -t "$pane" 7 Enter
# The shell said EXIT=148 when the job stopped; the resumed run ends here.
wait_for "Your data is on: FLYWHEEL.OUT"

echo "terminal session: ok"
