#!/usr/bin/env bash
# The long crash-consistency run: saves of the progress file and the preference store killed
# with SIGKILL at random moments, KILLS times (default 10000), one instance and two on one folder.
# The test command runs the same test with 300.
#
#   bash scripts/kills.sh [KILLS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
export BELZORA_KILLS="${1:-10000}"
if [ -n "${2:-}" ]; then export BELZORA_KILL_SEED="$2"; fi
JOBS="${JOBS:-$(nproc)}" BUILD_DIR=build bash scripts/build.sh
./build/test_crash
