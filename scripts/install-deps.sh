#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
# `install-deps.sh fuzz` adds clang and its libFuzzer runtime for scripts/fuzz.sh.
set -euo pipefail
packages=(g++ cmake make pkg-config libxml2-dev libxml2-utils libpcre2-dev libicu-dev
          libgtest-dev libgmock-dev libcli11-dev)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
