#!/usr/bin/env bash
# Builds and runs the game: a window where there is a display, else a headless demo run
# that prints what it does. Until the front-end menus exist the run starts in the house.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
args=("$@")
case " $* " in *" --scene "*) ;; *) args=(--scene GamePlay "${args[@]}") ;; esac
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/belzora "${args[@]}"
else
  echo "run: no display here; running a headless demo (10 s of game time)"
  exec ./build/belzora --headless --seconds 10 "${args[@]}"
fi
