#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh release|sanitize [TARGET...]
# Without targets everything is built (tests and benchmarks too); KORVANE_JOBS caps the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
jobs=${KORVANE_JOBS:-$(nproc)}
case "$kind" in
  # Laid out for /usr as Debian's packages are (the multiarch library folder), with debug
  # information for their -dbgsym packages; `cmake --install --prefix` still takes any prefix.
  release)  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
              "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -g" ;;
  sanitize) cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF ;;
  *) echo "usage: scripts/build.sh release|sanitize [TARGET...]" >&2; exit 2 ;;
esac
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "build/$kind" -j "$jobs" "${targets[@]}"
