#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests, the scene validator,
# a rendered screenshot check, the engine tests again under ASan and UBSan, the crash-consistency
# kills, two minutes of the soak and 20 s of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS="${JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

echo "== build"
bash scripts/build.sh

echo "== scene data"
./build/belzora --validate
bash tools/check_house.sh
bash tools/check_enemies.sh
python3 tools/house_scenes.py --check
python3 tools/screens_gen.py --check
python3 tools/levels_gen.py --check
python3 tools/settings_gen.py --check

echo "== rendered frames of the demo scene and of the game's first screen"
./build/belzora --scene Demo --frames 30 --size 1280x720 --data-dir build/test-data --screenshot build/demo.png
./build/picture_check build/demo.png
rm -rf build/test-data-splash
./build/belzora --frames 40 --size 1280x720 --network none --data-dir build/test-data-splash --screenshot build/splash.png
./build/picture_check build/splash.png

echo "== tests"
ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600

echo "== engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# One sanitizer tree makes the engine tests, the soak and the fuzz targets; only the engine's
# tests are run under it here (the game's run in the soak).
bash scripts/sanitize-build.sh test_platform soak $(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize -R '^test_platform$' --output-on-failure -j "$JOBS" --timeout 900

echo "== soak: two minutes of game play under the sanitizers"
bash scripts/soak.sh 2 1

echo "== fuzzing the readers of outside input, 20 s each"
FUZZ_PARALLEL="$JOBS" bash scripts/fuzz.sh 20
