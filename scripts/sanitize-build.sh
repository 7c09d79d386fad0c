#!/usr/bin/env bash
# The sanitizer build (clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer's coverage
# instrumentation) into build-sanitize/ (or $SANITIZE_BUILD_DIR). The engine tests under the
# sanitizers, the soak and the fuzz targets all come from this one tree, so each source is
# compiled once for the three of them. Without precompiled headers, so every source is shown to
# include what it uses.
#
#   bash scripts/sanitize-build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${SANITIZE_BUILD_DIR:-build-sanitize}"
JOBS="${JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELZORA_FUZZ=ON \
  -DBELZORA_BENCH=OFF -DBELZORA_PCH=OFF >/dev/null
ninja -C "$BUILD" -j "$JOBS" "$@"
