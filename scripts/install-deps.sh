#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing, and
# generates the second locale that the locale-independence tests run under.
# `install-deps.sh fuzz` adds clang and its libFuzzer runtime for scripts/fuzz.sh.
set -euo pipefail
packages=(g++ cmake make pkg-config libxml2-dev libxml2-utils libpcre2-dev libicu-dev libyaml-cpp-dev
          libgtest-dev libgmock-dev libcli11-dev locales)
# The browser test of the view pages.
packages+=(chromium)
# The package test: the Debian packages' dependency lists (dpkg-shlibdeps, file), their
# debug symbols (objcopy, readelf), lintian, and man -w.
packages+=(dpkg-dev file binutils lintian man-db)
# scripts/check-counts.sh reads the check's JSON.
packages+=(jq)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-dev)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# locale -a spells the name "da_DK.utf8".
test_locale=da_DK.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'da_DK\.utf-\?8'; then
  if ! grep -qx "$test_locale UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$test_locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi
