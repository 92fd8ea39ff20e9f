#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the calculator and starts it.  Run as root, it first installs the
# Debian packages the programs need; otherwise it names the one apt-get line
# that would.  Its arguments go to flywheel, so `./run.sh --mm` asks in
# millimetres.  The report is written where you run it from, as with flywheel.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")" && pwd)
source "$source_dir/packages.sh"

ensure_packages "${run_packages[@]}"

# The build's own output would push the first question off the screen, so it
# goes to a log that is shown only when the build fails.
log=build/release.log
echo "Building flywheel (the output goes to $log)..." >&2
mkdir -p "$source_dir/build"
if ! (cd "$source_dir" && cmake --workflow --preset release) >"$source_dir/$log" 2>&1; then
    cat "$source_dir/$log" >&2
    echo "The build failed; its output is above and in $log." >&2
    exit 1
fi
exec "$source_dir/build/release/app/flywheel" "$@"
