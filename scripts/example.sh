#!/usr/bin/env bash
# Installs what is missing, builds the libraries and the korvane command (no tests, no
# benchmarks) and runs it on the bundled example devices.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release korvane-cli
korvane=build/release/bin/korvane

"$korvane" build examples/acme_mc1.svd -o out/example
echo "Debugger files of the example device ACME_MC1 are in out/example:"
ls -R out/example

# Two devices of one family share one set of files; parts that only one of them has sit under
# cpuis(...) conditions. Each build gets its own folder.
"$korvane" build examples/acme_mc1.svd examples/acme_mc2.svd --name acme -o out/example-family
echo
echo "One set of files for the family ACME_MC1 + ACME_MC2 is in out/example-family."
echo "The parts that only some devices have are under these cpuis conditions:"
grep -n "cpuis" out/example-family/peracme.per out/example-family/menacme.men
