#!/usr/bin/env bash
# Compares the core's speed at a revision with the working tree's, side by
# side on this machine: builds both (Release, the same configure arguments),
# runs their kvx_core_bench alternately, each on the cartridge its own tree
# built, prints every run and the median of the runs' ratios (frames per
# second of the working tree over the revision's).
#
#   scripts/bench_compare.sh REV [frames]
#
# Environment: KVX_JOBS build parallelism (default: all processors),
# KVX_BENCH_RUNS runs of each build (default 5, at least 5),
# KVX_BENCH_DIR where the sources and builds go (default build/bench),
# KVX_CMAKE_ARGS extra configure arguments given to both builds.
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 REV [frames]" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${2:-1800}"
jobs="${KVX_JOBS:-$(nproc)}"
runs="${KVX_BENCH_RUNS:-5}"
[ "$runs" -ge 5 ] || runs=5
rev=$(git -C "$root" rev-parse --short "$1^{commit}")
base="${KVX_BENCH_DIR:-$root/build/bench}"
mkdir -p "$base"
base="$(cd "$base" && pwd)"
rev_src="$base/src-$rev"
rev_build="$base/rev-$rev"
work_build="$base/work"

# A fresh export of the revision each time: a half-written one from a broken
# run must not be measured.
rm -rf "$rev_src"
mkdir -p "$rev_src"
git -C "$root" archive "$rev" | tar -x -C "$rev_src"

build() {
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release ${KVX_CMAKE_ARGS:-} >/dev/null
    cmake --build "$2" -j"$jobs" --target kvx_core_bench kvx_cart >/dev/null
}
echo "building $rev in $rev_build"
build "$rev_src" "$rev_build"
echo "building the working tree in $work_build"
build "$root" "$work_build"

# frames/s from one benchmark run
measure() {
    "$1/bench/kvx_core_bench" "$1/cart/kvx_test_cart.nes" "$frames" |
        sed -n 's/^frames: .* s: \([0-9.]*\) frames\/s.*/\1/p'
}

rev_fps=()
work_fps=()
ratios=()
for i in $(seq 1 "$runs"); do
    a=$(measure "$rev_build")
    b=$(measure "$work_build")
    if [ -z "$a" ] || [ -z "$b" ]; then
        echo "$0: run $i printed no frames/s figure" >&2
        exit 1
    fi
    r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')
    rev_fps+=("$a")
    work_fps+=("$b")
    ratios+=("$r")
    printf 'run %d: %s %s frames/s, working tree %s frames/s, ratio %s\n' "$i" "$rev" "$a" "$b" "$r"
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median: $rev $(median "${rev_fps[@]}") frames/s, working tree $(median "${work_fps[@]}") frames/s"
echo "median ratio (working tree / $rev): $(median "${ratios[@]}")"
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
