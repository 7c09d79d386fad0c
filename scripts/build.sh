#!/usr/bin/env bash
# Configures and builds Belzora into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# BUILD_TARGETS limits the build to those targets (the sanitizer build makes only what it runs).
ninja -C "$BUILD_DIR" -j "$JOBS" ${BUILD_TARGETS:-}
