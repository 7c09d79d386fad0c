#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer): each target runs for SECONDS (default 600) from its committed
# seed corpus, after replaying every input that once broke it.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]       FUZZ_PARALLEL=3 runs three targets at once
#
# Targets: progress (the save file), prefs (the preference store), settings (the player's
# settings file), scene (scene and template data), script (driver scripts), ads_config (the ad
# network's configuration), command_line.
#
# Inputs that a run finds go to build-sanitize/found/TARGET (new corpus entries) and
# build-sanitize/artifacts (crashes, hangs); a fixed finding belongs in tests/fuzz/regressions/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-600}"
shift || true
TARGETS=(progress prefs settings scene script ads_config command_line)
if [ "$#" -gt 0 ]; then TARGETS=("$@"); fi
JOBS="${JOBS:-$(nproc)}"
BUILD="${SANITIZE_BUILD_DIR:-build-sanitize}"

bash scripts/install-deps.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

echo "== fuzz build (clang, libFuzzer, ASan, UBSan)"
bash scripts/sanitize-build.sh $(printf 'fuzz_%s ' "${TARGETS[@]}")

# One target: its regression inputs, then SECONDS_EACH of fuzzing. Prints its lines when done
# (whole, so targets run side by side do not interleave) and fails on any finding.
fuzz_one() {
  local t="$1" exe="$BUILD/fuzz_$1" seeds="tests/fuzz/corpus/$1" found="$BUILD/found/$1" out=""
  mkdir -p "$found" "$BUILD/artifacts"
  local regressions=(tests/fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! "$exe" -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" >"$BUILD/fuzz_$t.regressions.log" 2>&1; then
      tail -n 40 "$BUILD/fuzz_$t.regressions.log"
      echo "fuzz $t: a regression input fails again"
      return 1
    fi
    out="${#regressions[@]} regression inputs pass; "
  fi
  # New inputs go to $found (first directory); the committed seeds are only read.
  if ! "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
      -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t-" "$found" "$seeds" >"$BUILD/fuzz_$t.log" 2>&1; then
    tail -n 60 "$BUILD/fuzz_$t.log"
    echo "fuzz $t: found a fault; the input is in $BUILD/artifacts/"
    return 1
  fi
  echo "== fuzz $t: ${out}${SECONDS_EACH} s: $(grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$BUILD/fuzz_$t.log" | sed 's/^stat:://; s/: */ /' | tr '\n' ' ')"
}

# FUZZ_PARALLEL targets at a time (default 1); each takes one core.
PARALLEL="${FUZZ_PARALLEL:-1}"
status=0
running=0
for t in "${TARGETS[@]}"; do
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
