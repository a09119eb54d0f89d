#!/usr/bin/env bash
# Installs what is missing, builds korvane and runs it on the bundled example device.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
build/release/bin/korvane build examples/acme_mc1.svd -o out/example
echo "Debugger files of the example device are in out/example:"
ls -R out/example
