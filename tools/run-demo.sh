#!/usr/bin/env bash
# Lays out demo/ (or $RUR_DEMO_DIR) with an invented DATEN in its daten/ and
# starts rur-s there. Works from any directory; rur-s's exit status is the
# script's. Before a build it says how to build instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${RUR_BUILD_DIR:-$top/build/release}"
demo="${RUR_DEMO_DIR:-$top/demo}"
for program in "$build/rur-s" "$build/tools/make_daten/make-demo-daten"; do
  if [ ! -x "$program" ]; then
    echo "run-demo.sh: $program is not built yet; build it first (in $top):" >&2
    echo "    cmake --preset release && cmake --build --preset release" >&2
    exit 1
  fi
done
mkdir -p "$demo/daten"
"$build/tools/make_daten/make-demo-daten" "$demo/daten"
cd "$demo"
# The README's words.
echo "At the prompt type daten (the directory that holds DATEN) or daten\\DATEN (the file itself) and press Enter, then any key at the two information screens."
sleep 1
exec "$build/rur-s"
