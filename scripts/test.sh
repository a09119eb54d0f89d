#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer trees, runs every test in both,
# counts the check's findings per rule over ../shared/svd (scripts/check-counts.sh), then tests
# the installation and the Debian packages, and runs each fuzz target for a bounded time
# (KORVANE_FUZZ_SECONDS, default 60; 0 skips). A failed stage does not stop the stages after it
# (a tree that did not build is not tested); each stage's result is listed at the end, and the
# exit status is 1 when any stage failed. KORVANE_JOBS caps the build and test jobs.
set -uo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

results=()
failed=0
# stage NAME COMMAND...: runs the command and notes its result.
stage() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS rc=0
  "$@" || rc=$?
  if [ $rc = 0 ]; then
    results+=("passed  $name ($((SECONDS - start)) s)")
  else
    results+=("FAILED  $name ($((SECONDS - start)) s, exit status $rc)")
    failed=1
  fi
  return $rc
}
not_run() {
  results+=("not run $1 ($2)")
  failed=1
}

stage "install-deps" bash scripts/install-deps.sh
built_release=0
for kind in release sanitize; do
  if stage "build $kind" bash scripts/build.sh "$kind"; then
    [ "$kind" = release ] && built_release=1
    stage "tests $kind" ctest --test-dir "build/$kind" --output-on-failure -j "${KORVANE_JOBS:-$(nproc)}"
  else
    not_run "tests $kind" "the $kind tree did not build"
  fi
done
if [ $built_release = 1 ]; then
  # Findings of the check per rule and per level over the vendor files, kept in the log.
  stage "check-counts" bash scripts/check-counts.sh ../shared/svd build/release/bin/korvane
  # Install, host projects and the Debian packages, from the release tree built above.
  stage "package-test" bash scripts/package-test.sh build/release
else
  not_run "check-counts" "the release tree did not build"
  not_run "package-test" "the release tree did not build"
fi
stage "fuzz" bash scripts/fuzz.sh

echo "== summary"
printf '%s
' "${results[@]}"
exit $failed
