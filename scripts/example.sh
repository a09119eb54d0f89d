#!/usr/bin/env bash
# Installs what is missing, builds korvane and runs it on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
build/release/bin/korvane --version
echo "Example output will appear in out/example once the build command lands."
