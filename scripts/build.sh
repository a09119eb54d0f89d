#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh release|sanitize [TARGET...]
# Without targets everything is built (tests and benchmarks too); KORVANE_JOBS caps the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
jobs=${KORVANE_JOBS:-$(nproc)}
case "$kind" in
  release)  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release ;;
  sanitize) cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF ;;
  *) echo "usage: scripts/build.sh release|sanitize [TARGET...]" >&2; exit 2 ;;
esac
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "build/$kind" -j "$jobs" "${targets[@]}"
