#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the
# native core and tool tests, the main job's headless run with its picture
# and sound checked, the native tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the user's-dump build, the Windows tests under
# Wine, and a short fuzzing run.
#   bash scripts/test.sh      (as root on Debian 12; build trees go to build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
log="$root/build/test-logs"
mkdir -p "$log"
. scripts/settings.sh

bash scripts/setup.sh
# CI builds with warnings as errors (the fuzzers' clang build aside).
KVX_WERROR=ON bash scripts/build_native.sh build/native

passed=0
failed=0
# Runs one test suite, keeping its output, and adds ctest's totals (a step
# without them counts as one).
count() {
  local name="$1"
  shift
  local status=0
  "$@" 2>&1 | tee "$log/$name.log" || status=$?
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log/$name.log" | tail -1 || true)
  if [[ -n "$summary" ]]; then
    local total fails
    fails=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  fi
  if ((status != 0)); then
    echo "== $name failed (exit $status)"
    if [[ -z "$summary" ]]; then failed=$((failed + 1)); fi
  elif [[ -z "$summary" ]]; then
    passed=$((passed + 1))
  fi
}

count native ctest --test-dir build/native --output-on-failure -j"$kvx_jobs"
count main_job bash scripts/main_job.sh --check build/native "$log/main_job"
count sanitizer bash scripts/sanitizer_tests.sh build/asan
count user_dump env KVX_WERROR=ON bash scripts/user_dump_tests.sh build/native build/user-dump
if [[ -x scripts/windows_tests.sh ]]; then
  count windows env KVX_WERROR=ON bash scripts/windows_tests.sh build/native build/windows
fi
if [[ -x scripts/fuzz.sh ]]; then
  count fuzz bash scripts/fuzz.sh build/fuzz "${KVX_FUZZ_SECONDS:-20}"
fi

echo "$passed passed, $failed failed"
((failed == 0))
