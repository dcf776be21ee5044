#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer, ASan and UBSan into build-fuzz and
# runs them all at once, each for SECONDS (30 by default) from its saved corpus in
# fuzz/corpus/NAME. New inputs go to build-fuzz/found/NAME, never into the saved
# corpus; an input that crashes is kept as build-fuzz/found/crash-NAME-*. Fails when
# any target finds one, and prints its log.
# usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
targets=$(ls fuzz/corpus)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALE_TESTS=ON \
  -DKORVALE_BENCH=OFF -DKORVALE_FUZZ=ON -DKORVALE_SANITIZE=ON -DKORVALE_WERROR=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz --target $targets
found=$PWD/build-fuzz/found
pids=()
for name in $targets; do
  mkdir -p "$found/$name"
  binary=$(find build-fuzz/fuzz -type f -name "$name" -perm -u+x | head -n 1)
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$found/crash-$name-" "$found/$name" "fuzz/corpus/$name" >"$found/$name.log" 2>&1 &
  pids+=("$!")
done
failed=0
set -- $targets
for pid in "${pids[@]}"; do
  name=$1
  shift
  if wait "$pid"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$found/$name.log")
    echo "$name: ${runs:-?} runs in ${seconds} s, no fault"
  else
    echo "FAIL: $name found a fault:"
    tail -n 60 "$found/$name.log"
    failed=1
  fi
done
exit "$failed"
