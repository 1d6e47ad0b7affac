#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer) in their own build tree and runs each one for a while, seeded
# with blobs and payloads that a real machine saved at build time.
#
#   scripts/fuzz.sh [build dir] [seconds per fuzzer]   (defaults: build/fuzz, 20)
#
# Needs clang and libclang-rt-14-dev (scripts/setup.sh installs them). Exits
# non-zero when a build fails or any fuzzer finds a crash, a leak, undefined
# behaviour or a broken check; the input that did it is kept under
# <build dir>/fuzz/artifacts/<fuzzer>/ and reruns with
#   <build dir>/fuzz/kvx_fuzz_<fuzzer> <that file>
#
# The corpus under <build dir>/fuzz/corpus/ grows from run to run. For a long
# hunt give each fuzzer an hour and several jobs, for example
#   KVX_FUZZ_JOBS=4 scripts/fuzz.sh build/fuzz 3600
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/fuzz}"
seconds="${2:-20}"
jobs="${KVX_FUZZ_JOBS:-1}"
. "$root/scripts/settings.sh"
mkdir -p "$build"
build="$(cd "$build" && pwd)"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKVX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${kvx_cmake_settings[@]}" ${KVX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target kvx_fuzzers -j"$kvx_jobs"

fuzz="$build/fuzz"
# Blobs and payloads are about 77 KB; the ROM is 524,304 bytes.
declare -A seeds=([load_snapshot]=snapshot [load_payload]=payload [attach_rom]=rom)
declare -A max_len=([load_snapshot]=100000 [load_payload]=100000 [attach_rom]=524400)
parallel=()
if ((jobs > 1)); then parallel=(-jobs="$jobs" -workers="$jobs"); fi
status=0
for name in load_snapshot load_payload attach_rom; do
  corpus="$fuzz/corpus/$name"
  artifacts="$fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  log="$fuzz/$name.log"
  echo "== fuzzing $name for ${seconds}s"
  # Parallel jobs write their own logs (fuzz-<n>.log) into the artifacts dir.
  if (cd "$artifacts" && ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    "$fuzz/kvx_fuzz_$name" -max_total_time="$seconds" -max_len="${max_len[$name]}" -print_final_stats=1 \
      "${parallel[@]}" -artifact_prefix="$artifacts/" "$corpus" "$fuzz/seeds/${seeds[$name]}") >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" | sed "s/^/   /" || true
  else
    status=1
    echo "== $name FAILED; see $log and $artifacts"
    tail -n 40 "$log"
  fi
done
if ((status == 0)); then echo "fuzz: no crash"; fi
exit "$status"
