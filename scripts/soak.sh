#!/usr/bin/env bash
# Soak: plays "GamePlay" headless under AddressSanitizer and UndefinedBehaviorSanitizer with
# seeded random input for a span of game time (default 60 minutes), checking the game's
# invariants after every frame; the first breach (or sanitizer report) ends it non-zero with
# the seed and the frame, and `bash scripts/soak.sh MINUTES SEED` plays that run again.
#
#   bash scripts/soak.sh [MINUTES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-60}"
SEED="${2:-$(( $(date +%s) % 1000000 ))}"
JOBS="${JOBS:-$(nproc)}"

bash scripts/install-deps.sh
echo "== sanitizer build of the soak"
bash scripts/sanitize-build.sh soak
BUILD="${SANITIZE_BUILD_DIR:-build-sanitize}"

echo "== soak: GamePlay for $MINUTES minutes of game time, seed $SEED"
data="$(mktemp -d /tmp/belzora-soak-XXXXXX)"
trap 'rm -rf "$data"' EXIT
# A small quarantine keeps freed memory from counting as growth.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=32}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
  "$BUILD/soak" --seconds "$(( MINUTES * 60 ))" --seed "$SEED" --data-dir "$data"
