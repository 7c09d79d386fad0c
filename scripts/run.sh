#!/usr/bin/env bash
# Builds and runs the game: a window where there is a display, else a headless demo run
# that prints what it does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/belzora "$@"
else
  echo "run: no display here; running a headless demo (10 s of game time)"
  exec ./build/belzora --headless --seconds 10 "$@"
fi
