#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, seeded from the
# repository's corpus and test fixtures: scripts/fuzz.sh [seconds per target, default 60]
# New inputs stay in a temporary folder; a crash leaves its input in build/fuzz/artifacts and
# fails the script. Set KORVANE_FUZZ_SECONDS=0 (or pass 0) to skip the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${KORVANE_FUZZ_SECONDS:-60}}
[ "$seconds" -eq 0 ] && { echo "fuzz: skipped"; exit 0; }
bash scripts/install-deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON \
  -DKORVANE_TEST=OFF -DKORVANE_BENCH=OFF -DKORVANE_INSTALL=OFF
cmake --build build/fuzz -j "${KORVANE_JOBS:-$(nproc)}" --target svd_converter_fuzzer intermediate_xml_fuzzer
mkdir -p build/fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {
  local target=$1 dict=$2
  shift 2
  local fresh
  fresh=$(mktemp -d)
  echo "fuzz: $target for ${seconds}s"
  # The first folder takes new inputs; the committed corpus and the fixtures are only read.
  "build/fuzz/fuzz/$target" "$fresh" "$@" -dict="$dict" -max_total_time="$seconds" \
    -timeout=60 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/artifacts/$target-" || { rm -rf "$fresh"; return 1; }
  rm -rf "$fresh"
}

run svd_converter_fuzzer fuzz/svd.dict fuzz/corpus/svd tests/data/svd/*/ tests/data/fuzz/svd
run intermediate_xml_fuzzer fuzz/intermediate.dict fuzz/corpus/intermediate tests/data/fuzz/intermediate
