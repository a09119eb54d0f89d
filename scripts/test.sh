#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer trees, runs every test in both,
# counts the check's findings per rule over ../shared/svd (scripts/check-counts.sh),
# then tests the installation and the Debian package, and runs each fuzz target for a bounded
# time (KORVANE_FUZZ_SECONDS, default 60; 0 skips).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for kind in release sanitize; do
  bash scripts/build.sh "$kind"
  ctest --test-dir "build/$kind" --output-on-failure -j "$(nproc)"
done
# Findings of the check per rule and per level over the vendor files, kept in the log.
bash scripts/check-counts.sh ../shared/svd build/release/bin/korvane
# Install, host projects and the Debian package, from the release tree built above.
bash scripts/package-test.sh build/release
bash scripts/fuzz.sh
