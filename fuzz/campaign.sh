#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes one target for a while: campaign.sh TARGET CORPUS SECONDS [MAX_LEN [TIMEOUT]]
# (MAX_LEN, the longest input tried, 4096 bytes unless given; TIMEOUT, the
# seconds one input may take, 10 unless given).
# New inputs go to a scratch directory, so the committed corpus only grows by
# hand; an input that fails is written to the current directory as crash-*,
# timeout-* or leak-*: keep it in the corpus as a regression case.
set -euo pipefail
target=$1 corpus=$2 seconds=$3 max_len=${4:-4096} timeout=${5:-10}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 "$scratch" "$corpus"
