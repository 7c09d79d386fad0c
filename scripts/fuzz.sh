#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer): each target runs for SECONDS (default 600) from its committed
# seed corpus, after replaying every input that once broke it.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: progress (the save file), prefs (the preference store), scene (scene and template
# data), script (driver scripts), ads_config (the ad network's configuration), command_line.
# The settings file has no target yet: the game reads no settings file so far (settings come
# from --set and the environment, covered by command_line). When settings.json is read, add
# tests/fuzz/fuzz_settings.cpp with a seed corpus and name "settings" in TARGETS below.
#
# Inputs that a run finds go to build-fuzz/found/TARGET (new corpus entries) and
# build-fuzz/artifacts (crashes, hangs); a fixed finding belongs in tests/fuzz/regressions/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-600}"
shift || true
TARGETS=(progress prefs scene script ads_config command_line)
if [ "$#" -gt 0 ]; then TARGETS=("$@"); fi
JOBS="${JOBS:-$(nproc)}"
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"

bash scripts/install-deps.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

echo "== fuzz build (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELZORA_FUZZ=ON >/dev/null
ninja -C "$BUILD" -j "$JOBS" $(printf 'fuzz_%s ' "${TARGETS[@]}")

status=0
for t in "${TARGETS[@]}"; do
  exe="$BUILD/fuzz_$t"
  seeds="tests/fuzz/corpus/$t"
  found="$BUILD/found/$t"
  mkdir -p "$found" "$BUILD/artifacts"
  regressions=(tests/fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== fuzz $t: ${#regressions[@]} regression inputs"
    if ! "$exe" -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" >"$BUILD/fuzz_$t.regressions.log" 2>&1; then
      tail -n 40 "$BUILD/fuzz_$t.regressions.log"
      echo "fuzz $t: a regression input fails again"
      status=1
      continue
    fi
  fi
  echo "== fuzz $t: ${SECONDS_EACH} s"
  # New inputs go to $found (first directory); the committed seeds are only read.
  if ! "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
      -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t-" "$found" "$seeds" >"$BUILD/fuzz_$t.log" 2>&1; then
    tail -n 60 "$BUILD/fuzz_$t.log"
    echo "fuzz $t: found a fault; the input is in $BUILD/artifacts/"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$BUILD/fuzz_$t.log" | tr '\n' ' '
    echo
  fi
done
exit "$status"
