#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a Release build,
# then an AddressSanitizer + UndefinedBehaviorSanitizer build; then the scene loader's
# fuzzer gets a short run in a clang build; last, the browser build (scripts/web.sh) is
# tested in headless Chromium. Every tool a test needs is installed
# first, so a test that was skipped or did not run fails the run, by name.
#   scripts/test.sh            everything, with the builds' output
#   scripts/test.sh --quiet    build output to build/logs/, only the test summaries
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quiet=0
[ "${1:-}" = "--quiet" ] && quiet=1
jobs="$(nproc)"
logs="$root/build/logs"
mkdir -p "$logs"
rm -f "$logs"/ctest-*.log
status=0

say() { echo "== $*"; }

# step NAME COMMAND...: runs a build step, into a log file when quiet.
step() {
  local name="$1"
  shift
  if [ "$quiet" -eq 1 ]; then
    if ! "$@" >"$logs/$name.log" 2>&1; then
      echo "FAILED: $name (last lines of build/logs/$name.log):"
      tail -n 40 "$logs/$name.log"
      return 1
    fi
  else
    "$@" || return 1
  fi
}

# not_run LOG: the tests a CTest log lists as skipped, disabled or not run, one a line.
not_run() {
  sed -n '/^The following tests did not run:/,/^$/p' "$1" | grep -E '^[[:space:]]+[0-9]+ - ' |
    sed -E 's/^[[:space:]]+[0-9]+ - //'
}

# skip_reason BUILD_DIR TEST: the line a skipped Google Test gave for skipping, from
# the log of the last CTest run.
skip_reason() {
  awk -v t="$2" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { inside = (substr($0, index($0, ": ") + 2) == t); next }
    inside && /^<end of output>/ { inside = 0 }
    inside && want { print; exit }
    inside && /: Skipped$/ { want = 1 }' "$1/Testing/Temporary/LastTest.log" 2>/dev/null
}

# suite NAME BUILD_DIR [CTEST_ARGS...]: runs the CTest suite of a build; prints its
# summary and failures. A skipped test is a failure.
suite() {
  local name="$1" dir="$2" rc
  shift 2
  say "tests: $name"
  if [ "$quiet" -eq 0 ]; then
    ctest --test-dir "$dir" -j"$jobs" --no-tests=error --output-on-failure --timeout 600 "$@" 2>&1 |
      tee "$logs/ctest-$name.log"
    rc="${PIPESTATUS[0]}"
  else
    ctest --test-dir "$dir" -j"$jobs" --no-tests=error --timeout 600 "$@" >"$logs/ctest-$name.log" 2>&1
    rc=$?
    if [ $rc -ne 0 ]; then
      # The failed tests once more, one at a time, with their output.
      ctest --test-dir "$dir" --rerun-failed --output-on-failure --timeout 600 >"$logs/ctest-$name-failed.log" 2>&1
      grep -vE '^ *Start +[0-9]+:|^Test project|^$' "$logs/ctest-$name-failed.log" | head -n 400
    fi
    grep -E '^[0-9]+% tests passed|^No tests were found' "$logs/ctest-$name.log"
    sed -n '/^The following tests FAILED:/,/^$/p' "$logs/ctest-$name.log" |
      grep -E '^The following tests FAILED:|^[[:space:]]+[0-9]+ - '
  fi
  local skipped
  skipped="$(not_run "$logs/ctest-$name.log")"
  if [ -n "$skipped" ]; then
    echo "FAILED: $name: tests that did not run (every tool they need is installed by scripts/install-deps.sh):"
    while IFS= read -r t; do
      local why
      why="$(skip_reason "$dir" "${t% (*)}")"
      echo "  $t${why:+: $why}"
    done <<< "$skipped"
    rc=1
  fi
  return $rc
}

bash "$root/scripts/install-deps.sh" || exit 1

say "build: release"
if step configure-release cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release &&
   step build-release cmake --build "$root/build/release" -j"$jobs"; then
  suite release "$root/build/release" || status=1
else
  status=1
fi

say "build: asan+ubsan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
if step configure-asan cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCHUCHU_SANITIZE=ON -DCHUCHU_BENCH=OFF &&
   step build-asan cmake --build "$root/build/asan" -j"$jobs"; then
  # llvmpipe draws on the calling thread here: its idle worker threads, alive until exit,
  # make the leak checker's thread tracer crash now and then ("Tracer caught signal 11")
  # after a test has passed, most often on a machine with few cores.
  LP_NUM_THREADS=0 suite asan "$root/build/asan" || status=1
else
  status=1
fi

say "build: fuzzer (clang)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "FAILED: fuzz: no clang++ (scripts/install-deps.sh installs it), the fuzzer did not run"
  status=1
elif step configure-fuzz env CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHUCHU_BENCH=OFF &&
     step build-fuzz cmake --build "$root/build/fuzz" --target fuzz_scene_loader -j"$jobs"; then
  suite fuzz "$root/build/fuzz" -R '^fuzz_' || status=1
else
  status=1
fi

say "build: web"
# The browser build, then its tests in headless Chromium (tests/web/): every play script
# as natively, and the page as a person meets it.
if ! command -v node >/dev/null 2>&1 || ! command -v chromium >/dev/null 2>&1; then
  echo "FAILED: web: no node or chromium (scripts/install-deps.sh installs them), the browser tests did not run"
  status=1
elif step build-web bash "$root/scripts/web.sh" &&
     step setup-node bash "$root/tests/web/setup-node.sh" &&
     step configure-web-tests cmake -S "$root/tests/web" -B "$root/build/web-tests" \
        -DCHUCHU_SITE="$root/build/web/site" \
        -DCHUCHU_NODE_MODULES="$(bash "$root/tests/web/setup-node.sh")"; then
  suite web "$root/build/web-tests" || status=1
else
  status=1
fi

# One closing line over every suite run: "summary: N passed, N failed".
passed=0
failed=0
for log in "$logs"/ctest-release.log "$logs"/ctest-asan.log "$logs"/ctest-fuzz.log "$logs"/ctest-web.log; do
  [ -f "$log" ] || continue
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  [ -n "$line" ] || continue
  f="$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')"
  n="$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')"
  # CTest counts a skipped test as passed and leaves a disabled one out: here both fail.
  skipped="$(not_run "$log" | grep -c '(Skipped)$')"
  disabled="$(not_run "$log" | grep -cv '(Skipped)$')"
  failed=$((failed + f + skipped + disabled))
  passed=$((passed + n - f - skipped))
done
[ $passed -eq 0 ] && [ $status -eq 0 ] && { echo "no test ran"; status=1; }
if [ $status -eq 0 ]; then say "all tests passed"; else say "SOME TESTS FAILED"; fi
echo "summary: $passed passed, $failed failed"
exit $status
