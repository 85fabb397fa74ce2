#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the plain build,
# the build under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# short while each. The last line counts the tests that passed, failed and were skipped; the
# skipped ones are named above it, so that a test that did not run never passes unseen.
# JOBS (the number of processors by default) is how many builds and test programs run at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
export JOBS="${JOBS:-$(nproc)}"
fuzz_seconds="${FUZZ_SECONDS:-20}"
passed=0
failed=0
skipped=()

summary() {
  local s
  for s in "${skipped[@]}"; do
    echo "skipped: $s"
  done
  echo "$passed passed, $failed failed, ${#skipped[@]} skipped"
}

# Counts the test cases of one ctest run from the output it keeps of every test program, and
# names the skipped ones with the first line of their reason. A program that prints no Google
# Test cases counts as one test.
tally() {
  awk '
    /^[0-9]+\/[0-9]+ Test: / { program = $3; cases = 0; take = 0; reason = ""; next }
    /^\[       OK \] .* \([0-9]+ ms\)$/ { print "passed"; cases++; next }
    /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { print "failed"; cases++; next }
    /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
      print "skipped " program " " $4 (reason == "" ? "" : ": " reason)
      cases++; take = 0; reason = ""; next
    }
    /:[0-9]+: Skipped$/ { take = 1; next }
    take { reason = $0; take = 0; next }
    /^Test Passed\.$/ { if (!cases) print "passed"; next }
    /^Test Failed/ { if (!cases) print "failed"; next }
  ' "$1"
}

run_ctest() {
  local dir="$1" run="$2" status=0 line counted=0
  local log="$dir/Testing/Temporary/LastTest.log"
  rm -f "$log"
  (cd "$dir" && ctest --output-on-failure -j"$JOBS") || status=$?
  if [ -f "$log" ]; then
    while IFS= read -r line; do
      counted=$((counted + 1))
      case "$line" in
        passed) passed=$((passed + 1)) ;;
        failed) failed=$((failed + 1)) ;;
        skipped\ *) skipped+=("$run ${line#skipped }") ;;
      esac
    done < <(tally "$log")
  fi
  # A run that failed without naming a failed case, or that ran nothing, still fails.
  if [ "$status" -ne 0 ] || [ "$counted" -eq 0 ]; then
    failed=$((failed > 0 ? failed : 1))
  fi
  if [ "$failed" -ne 0 ]; then
    summary; exit 1
  fi
}

echo "== plain build"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Debug -DORV_BENCH=ON
run_ctest "$root/build" plain

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON
run_ctest "$root/build-asan" sanitizer

echo "== fuzz targets, ${fuzz_seconds}s each"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DORV_FUZZ=ON
shopt -s nullglob
fuzzed=0
for f in "$root"/build-fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name="$(basename "$f")"
  corpus="$root/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/seeds/${name#fuzz_}" ] && seeds=("$root/fuzz/seeds/${name#fuzz_}")
  echo "-- $name"
  fuzzed=$((fuzzed + 1))
  if ! ASAN_OPTIONS=detect_leaks=0 "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 \
       -print_final_stats=0 "$corpus" "${seeds[@]}" >"$root/build-fuzz/$name.log" 2>&1; then
    tail -40 "$root/build-fuzz/$name.log"
    failed=1; summary; exit 1
  fi
  passed=$((passed + 1))
done
if [ "$fuzzed" -eq 0 ]; then
  echo "no fuzz target was built"
  failed=1; summary; exit 1
fi

summary
