#!/usr/bin/env bash
# Builds and runs the game from its first screen, the splash: a window where there is a
# display, else a scripted headless tour of the flow that prints one line per step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
args=("$@")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/belzora "${args[@]}"
else
  echo "run: no display here; a scripted tour of the game instead (first launch, no network):"
  data="$(mktemp -d)"
  log="$data/belzora.log"
  if ! ./build/belzora --headless --network none --data-dir "$data" --script scripts/tour.json "${args[@]}" 2>"$log"; then
    echo "run: the tour stopped; the game's log is in $log" >&2
    tail -n 5 "$log" >&2
    exit 1
  fi
fi
