#!/usr/bin/env bash
# Fails when the committed house files differ from what tools/house_gen.py writes now from the
# code in tools/house/ and the room table assets/house/rooms.json.
# The test command calls it; after editing the table or the code run `python3 tools/house_gen.py`.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 tools/house/test_house.py 2>"$tmp/unittest.log" || { cat "$tmp/unittest.log" >&2; exit 1; }
python3 tools/house_gen.py "$tmp"
status=0
for f in "$tmp"/prefabs/*.json "$tmp"/scenes/*.json; do
  rel="${f#"$tmp"/}"
  if ! diff -q "$f" "assets/$rel" >/dev/null 2>&1; then
    echo "house data out of date: assets/$rel (run python3 tools/house_gen.py)" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "house data matches tools/house_gen.py"
exit "$status"
