#!/usr/bin/env bash
# Runs `korvane check --json` over every *.svd file below a folder and prints how many findings
# each rule and each level gave, and how many files had none.
# Usage: scripts/check-counts.sh [FOLDER] [KORVANE-BINARY]
# Defaults: ../shared/svd and build/release/bin/korvane of the project. A missing folder is no
# failure.
set -euo pipefail
folder=${1:+$(realpath -m "$1")}
korvane=${2:+$(realpath -m "$2")}
cd "$(dirname "$0")/.."
folder=${folder:-../shared/svd}
korvane=${korvane:-build/release/bin/korvane}
if [ ! -d "$folder" ]; then echo "no $folder: nothing to count"; exit 0; fi
command -v jq >/dev/null || { echo "check-counts.sh needs jq" >&2; exit 2; }
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$folder" -name '*.svd' -type f -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then echo "no SVD files below $folder"; exit 0; fi
json=$(mktemp)
trap 'rm -rf "$json"' EXIT
# Status 1 only says that findings were made; anything else is a failure of the command.
status=0
"$korvane" check --json "${files[@]}" >"$json" || status=$?
if [ "$status" -gt 1 ]; then echo "korvane check failed with status $status" >&2; exit 1; fi
echo "check findings over ${#files[@]} files below $folder"
jq -r '
  # The layout of format 1 (inputs, diagnostics), or the one before it (files, findings).
  [(.inputs // .files)[] | (.diagnostics // .findings)[]] as $all
  | "per rule:",
    ($all | group_by(.rule) | map("  \(.[0].rule) \(length)") | .[]),
    "per level:",
    ($all | map(.level = (.severity // .level)) | group_by(.level)
          | map("  \(.[0].level) \(length)") | .[]),
    "files without a finding: \([(.inputs // .files)[]
      | select((.diagnostics // .findings) | length == 0)] | length)"
' "$json"
