#!/usr/bin/env bash
# Builds and converts every vendor file of ../shared/svd and quirks, and every family pair, with
# two korvane binaries under three option sets, and reports every output file, message line
# (terminal and --log) or exit status that differs between them.
# Usage: scripts/compare-outputs.sh OLD-BINARY NEW-BINARY [KEEP-DIR]
# With KEEP-DIR the outputs of both binaries stay there for a closer look (old/ and new/).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/compare-outputs.sh OLD-BINARY NEW-BINARY [KEEP-DIR]" >&2; exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
svd_dir=$(realpath -m ../shared/svd)
if [ ! -d "$svd_dir" ]; then echo "no $svd_dir: nothing to compare"; exit 0; fi
if [ $# -ge 3 ]; then
  work=$(realpath -m "$3"); rm -rf "$work"; mkdir -p "$work"
else
  work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fi
families=("STM32F401.svd STM32F411.svd" "ATSAMD21E18A.svd ATSAMD21G18A.svd"
          "nrf52833.svd nrf52840.svd")
option_sets=("" "--values hex --value-label longer --sort-top"
             "--values bin --upper-case --columns auto")
inputs=()
for f in "$svd_dir"/*.svd "$svd_dir"/quirks/*.svd; do inputs+=("${f#"$svd_dir"/}"); done
inputs+=("${families[@]}")

# One job per line: SIDE BINARY NAME COMMAND OPTIONS-INDEX INPUT...
jobs=$work/jobs
: >"$jobs"
for input in "${inputs[@]}"; do
  for index in "${!option_sets[@]}"; do
    for side in old new; do
      binary=$old; [ $side = new ] && binary=$new
      echo "$side $binary ${input// /+}.build$index build $index $input" >>"$jobs"
      [ "$index" = 0 ] && [ "${input#* }" = "$input" ] &&
        echo "$side $binary ${input// /+}.convert convert 0 $input" >>"$jobs"
    done
  done
done

run_one() {
  local side=$1 binary=$2 name=$3 command=$4 index=$5
  shift 5
  local dir=$work/$side/${name//\//_}
  local files=() options
  mkdir -p "$dir"
  for f in "$@"; do files+=("$svd_dir/$f"); done
  read -r -a options <<<"${option_sets[$index]}"
  [ "$command" = convert ] && options=()
  # Both sides write to paths of the same length and shape, so messages naming them agree.
  (cd "$dir" && SOURCE_DATE_EPOCH=0 LC_ALL=C "$binary" "$command" "${files[@]}" "${options[@]}" \
     -o out --log log >messages 2>&1) && status=0 || status=$?
  echo "exit $status" >>"$dir/messages"
}
export -f run_one
export work svd_dir
export option_sets_joined
option_sets_joined=$(printf '%s\n' "${option_sets[@]}")
# Arrays do not cross into the xargs children: rebuild them there from the joined text.
jobs_count=$(wc -l <"$jobs")
xargs -P "${KORVANE_JOBS:-$(nproc)}" -L 1 bash -c \
  'mapfile -t option_sets <<<"$option_sets_joined"; run_one "$@"' _ <"$jobs"

differ=0
for dir in "$work"/old/*; do
  name=$(basename "$dir")
  # The record of written PH files lists the same set that the comparison sees anyway.
  if ! diff -r -x '.korvane.*.manifest' "$dir" "$work/new/$name" >"$work/diff.$name" 2>&1; then
    differ=$((differ + 1))
    echo "DIFFERS: $name ($(grep -c '^[<>]' "$work/diff.$name" || true) lines;" \
         "$(grep -c '^diff\|^Only' "$work/diff.$name" || true) files)"
  else
    rm -f "$work/diff.$name"
  fi
done
echo "$((jobs_count / 2)) runs compared, $differ differ"
[ "$differ" -eq 0 ]
