#!/usr/bin/env bash
# Builds every vendor file of ../shared/svd, and every family pair, under LC_ALL=C and under a
# second locale, with and without --sort-top, and reports every output that differs.
# Usage: scripts/compare-locales.sh [korvane-binary] [second-locale]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/bin/korvane}
other=${2:-da_DK.UTF-8}
svd_dir=../shared/svd
if [ ! -d "$svd_dir" ]; then echo "no $svd_dir: nothing to compare"; exit 0; fi
if [ -n "$(LC_ALL="$other" locale 2>&1 >/dev/null)" ]; then
  echo "locale $other is not installed (scripts/install-deps.sh generates it)" >&2; exit 2
fi
families=("STM32F401.svd STM32F411.svd" "ATSAMD21E18A.svd ATSAMD21G18A.svd"
          "nrf52833.svd nrf52840.svd")
inputs=()
for f in "$svd_dir"/*.svd "$svd_dir"/quirks/*.svd; do inputs+=("${f#"$svd_dir"/}"); done
inputs+=("${families[@]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=0
failed=0
compared=0
for input in "${inputs[@]}"; do
  files=()
  for f in $input; do files+=("$svd_dir/$f"); done
  for sort in "" --sort-top; do
    name="${input// /+}${sort}"
    for loc in C "$other"; do
      rm -rf "$work/$loc" "$work/out"
      mkdir -p "$work/$loc"
      # The messages and the exit status are compared too; both runs write to the same path.
      LC_ALL="$loc" "$binary" build "${files[@]}" $sort -o "$work/out" \
        >"$work/$loc/messages" 2>&1 && status=0 || status=$?
      echo "exit $status" >>"$work/$loc/messages"
      [ -d "$work/out" ] && mv "$work/out" "$work/$loc/out"
    done
    compared=$((compared + 1))
    if ! diff -r "$work/C" "$work/$other" >"$work/diff" 2>&1; then
      failed=$((failed + 1))
      echo "DIFFERS: $name ($(grep -c '^[<>]' "$work/diff" || true) lines)"
    fi
  done
done
echo "$compared builds compared, $failed differ"
[ "$failed" -eq 0 ]
