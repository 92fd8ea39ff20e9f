#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes one target for a while: campaign.sh TARGET CORPUS SECONDS
# New inputs go to a scratch directory, so the committed corpus only grows by
# hand; an input that fails is written to the current directory as crash-*,
# timeout-* or leak-*: keep it in the corpus as a regression case.
set -euo pipefail
target=$1 corpus=$2 seconds=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 "$scratch" "$corpus"
