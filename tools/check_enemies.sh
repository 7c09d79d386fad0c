#!/usr/bin/env bash
# Fails when the committed enemy rigs, clips, controllers, materials or the enemies' part of
# the game-play scene differ from what tools/enemy_gen.py writes now. The test command calls
# it; after editing the generator run `python3 tools/enemy_gen.py`.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scenes"
cp assets/scenes/GamePlay.json "$tmp/scenes/GamePlay.json"
python3 tools/enemy_gen.py "$tmp"
status=0
while IFS= read -r f; do
  rel="${f#"$tmp"/}"
  if ! diff -q "$f" "assets/$rel" >/dev/null 2>&1; then
    echo "enemy data out of date: assets/$rel (run python3 tools/enemy_gen.py)" >&2
    status=1
  fi
done < <(find "$tmp" -name '*.json')
[ "$status" -eq 0 ] && echo "enemy data matches tools/enemy_gen.py"
exit "$status"
