#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end tests, the terminal and
# browser checks, the release build with warnings as errors, the sanitized
# suite and the fuzzers.  Run as root, it first installs what is missing with
# apt-get; otherwise it names the one line that would.
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the full run needs.
packages=(cmake g++ pkg-config libgtest-dev libcairo2-dev libpaper-dev tmux valgrind clang
          libclang-rt-dev python3 chromium poppler-utils groff-base)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

main() {
    local missing=() p
    for p in "${packages[@]}"; do
        installed "$p" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "Missing packages; install them with:"
            echo "  sudo apt-get install -y ${missing[*]}"
            exit 1
        fi
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q "${missing[@]}"
    fi
    cmake --workflow --preset test
}

main "$@"
