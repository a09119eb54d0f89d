#!/usr/bin/env bash
# Tests the release tree as a host developer and a Debian user meet it: installs it into a
# temporary prefix, runs the installed command from there, builds the two host projects in
# tests/consumers against the prefix (CMake package, pkg-config) and runs them on the bundled
# example; then builds the Debian package and, as root, installs it, runs it and removes it.
# Usage: scripts/package-test.sh [build-tree]   (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tree=${1:-build/release}
svd=$root/examples/acme_mc1.svd
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package-test: FAILED: $*" >&2; exit 1; }

# The files every host must write for the example, equal to what the command writes.
same_output() {
    local got=$1 want=$2
    for f in perchip.per menchip.men; do
        cmp -s "$got/$f" "$want/$f" || fail "$got/$f differs from the command's"
    done
    diff -r "$got/ph" "$want/ph" >/dev/null || fail "$got/ph differs from the command's"
    for f in perchip.p menchip.m; do [ -s "$got/$f" ] || fail "$got/$f is missing"; done
}

echo "== install into a temporary prefix"
prefix=$work/prefix
cmake --install "$tree" --prefix "$prefix" >/dev/null
for f in bin/korvane include/korvane/korvane.hpp include/tessaly/svd_to_xml_converter.hpp \
         lib/cmake/korvane/korvaneConfig.cmake lib/cmake/korvane/korvaneConfigVersion.cmake \
         lib/pkgconfig/korvane.pc lib/pkgconfig/tessaly.pc share/man/man1/korvane.1 \
         share/bash-completion/completions/korvane share/doc/korvane/LICENSE \
         share/doc/korvane/README.md; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
version=$(env -u LD_LIBRARY_PATH "$prefix/bin/korvane" --version) || fail "the installed command does not start"
echo "$version"
want_version=$(sed -n 's/^project(korvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "korvane $want_version" ] || fail "version '$version', expected $want_version"
soname=$(objdump -p "$prefix/lib/libtessaly.so" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libtessaly.so.${want_version%%.*}" ] || fail "SONAME $soname"
env -u LD_LIBRARY_PATH "$prefix/bin/korvane" build "$svd" --name chip -q -o "$work/command" ||
    fail "the installed command cannot build the example"

for consumer in find_package pkg_config; do
    echo "== host project using $consumer"
    PKG_CONFIG_PATH=$prefix/lib/pkgconfig cmake -S tests/consumers/$consumer \
        -B "$work/$consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DKORVANE_EXPECTED_VERSION="$want_version" >/dev/null || fail "$consumer: configuring"
    cmake --build "$work/$consumer" >/dev/null || fail "$consumer: building"
    env -u LD_LIBRARY_PATH "$work/$consumer/convert_and_compile" "$svd" "$work/out-$consumer" \
        >"$work/$consumer.messages"
    grep -q "Loading module 'GPIOA'" "$work/$consumer.messages" || fail "$consumer: no messages"
    same_output "$work/out-$consumer" "$work/command"
done

echo "== Debian package"
(cd "$tree" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/deb/korvane_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libxml2 libpcre2-8-0 libicu libstdc++6; do
    [[ $depends == *"$p"* ]] || fail "the package does not depend on $p"
done
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/korvane ./usr/include/korvane/korvane.hpp ./usr/share/man/man1/korvane.1 \
         ./usr/share/bash-completion/completions/korvane /pkgconfig/tessaly.pc \
         /cmake/korvane/korvaneConfig.cmake /libtessaly.so.0; do
    grep -q -- "$f\( ->.*\)\?\$" "$work/contents" || fail "the package lacks $f"
done

if [ "$(id -u)" -ne 0 ]; then
    echo "package-test: not root: skipping dpkg -i, korvane --version, man -w and dpkg -P"
    exit 0
fi
if [ -e /usr/bin/korvane ] && ! dpkg -S /usr/bin/korvane 2>/dev/null | grep -q '^korvane:'; then
    echo "package-test: /usr/bin/korvane belongs to something else: skipping the installation"
    exit 0
fi
# Containers often leave manual pages out of every installation; this one needs its page.
dpkg_install() {
    local tries=0 out
    until out=$(dpkg --path-include='/usr/share/man/man1/korvane.1*' -i "$1" 2>&1); do
        # Another installation may hold the dpkg lock for a moment.
        [[ $out == *lock* ]] && [ $((tries += 1)) -lt 30 ] || { echo "$out" >&2; return 1; }
        sleep 2
    done
}
dpkg_install "$deb" || fail "dpkg -i"
[ "$(/usr/bin/korvane --version)" = "korvane $want_version" ] || fail "installed korvane --version"
man -w korvane || fail "man -w korvane"
pkg-config --modversion tessaly >/dev/null || fail "pkg-config finds no tessaly after dpkg -i"
dpkg -P korvane >/dev/null || fail "dpkg -P"
[ ! -e /usr/bin/korvane ] || fail "/usr/bin/korvane is left after dpkg -P"
dpkg -s korvane >/dev/null 2>&1 && fail "the package is still installed"
echo "package-test: all passed"
