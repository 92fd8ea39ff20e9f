#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user gets: both
# programs run from bin/, and both manual pages format without a warning.
set -euo pipefail

main() {
    local cmake=$1 build=$2 groff=$3
    prefix=$(mktemp -d)
    trap 'rm -rf "$prefix"' EXIT
    "$cmake" --install "$build" --prefix "$prefix" >/dev/null
    "$prefix/bin/flywheel" --version | grep -q '^flywheel ' || fail "flywheel --version"
    "$prefix/bin/flywheel-draw" --version | grep -q '^flywheel-draw ' || fail "flywheel-draw --version"
    [ -f "$prefix/share/doc/flywheel/README.md" ] || fail "no README installed"
    local page warnings
    for page in flywheel flywheel-draw; do
        [ -f "$prefix/share/man/man1/$page.1" ] || fail "no man page $page.1"
        warnings=$("$groff" -man -Tutf8 -ww -z "$prefix/share/man/man1/$page.1" 2>&1)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    done
    echo "install: ok"
}

fail() {
    echo "FAIL: $*"
    exit 1
}

main "$@"
