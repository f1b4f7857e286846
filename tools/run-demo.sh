#!/usr/bin/env bash
# Lays out demo/ (or $RUR_DEMO_DIR) with an invented DATEN in its daten/ and
# starts rur-s there. Works from any directory; rur-s's exit status is the
# script's.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${RUR_BUILD_DIR:-$top/build/release}"
demo="${RUR_DEMO_DIR:-$top/demo}"
mkdir -p "$demo/daten"
"$build/tools/make_daten/make-demo-daten" "$demo/daten"
cd "$demo"
echo "At the prompt type DATEN (the directory) or DATEN\\DATEN (the file) and press Enter."
sleep 1
exec "$build/rur-s"
