#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time on its seed
# corpus; any finding (a crash, a sanitizer report, a broken check) fails.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${RUR_FUZZ_SECONDS:-60}"
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for pair in colour_numbers:farben input_field:input_field daten:daten conversion_dialog:conversion_dialog \
    key_decoder:key_decoder renderer:renderer; do
  target="fuzz_${pair%%:*}"
  seeds="$top/fuzz/corpus/${pair##*:}"
  work="$(mktemp -d)"
  echo "== $target for ${seconds}s"
  # Absolute paths: the DATEN target works in a directory of its own.
  if ! "$top/build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=20000 \
       -artifact_prefix="$top/build/fuzz/$target-" "$work" "$seeds" 2>&1 | tail -n 5; then
    status=1
  fi
  rm -rf "$work"
done
exit $status
