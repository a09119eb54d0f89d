#!/usr/bin/env bash
# Tests the release tree as a host developer and a Debian user meet it: installs it into a
# temporary prefix, runs the installed command from there, builds the two host projects in
# tests/consumers against the prefix (CMake package, pkg-config) and runs them on the bundled
# example; then builds the Debian packages, has lintian check them (any error or warning fails)
# and, as root, installs them all, builds and runs a host against korvane-dev, runs the command
# and man -w, and removes them again.
# Usage: scripts/package-test.sh [build-tree]   (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tree=${1:-build/release}
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$tree/CMakeCache.txt")
svd=$root/examples/acme_mc1.svd
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package-test: FAILED: $*" >&2; exit 1; }

# Builds host project $1 (find_package or pkg_config) into $2 and runs it on the example into
# $3; the remaining arguments go to cmake.
host() {
    local consumer=$1 build=$2 out=$3
    shift 3
    cmake --no-warn-unused-cli -S tests/consumers/$consumer -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DKORVANE_EXPECTED_VERSION="$want_version" "$@" >/dev/null || fail "$consumer: configuring"
    cmake --build "$build" >/dev/null || fail "$consumer: building"
    env -u LD_LIBRARY_PATH "$build/convert_and_compile" "$svd" "$out" >"$build.messages" ||
        fail "$consumer: the host failed"
    grep -q "Loading module 'GPIOA'" "$build.messages" || fail "$consumer: no messages"
}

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
         "$libdir/cmake/korvane/korvaneConfig.cmake" \
         "$libdir/cmake/korvane/korvaneConfigVersion.cmake" "$libdir/pkgconfig/korvane.pc" \
         "$libdir/pkgconfig/tessaly.pc" share/man/man1/korvane.1.gz \
         share/bash-completion/completions/korvane share/doc/korvane/LICENSE \
         share/doc/korvane/README.md; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
version=$(env -u LD_LIBRARY_PATH "$prefix/bin/korvane" --version) || fail "the installed command does not start"
echo "$version"
want_version=$(sed -n 's/^project(korvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "korvane $want_version" ] || fail "version '$version', expected $want_version"
soname=$(objdump -p "$prefix/$libdir/libtessaly.so" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libtessaly.so.${want_version%%.*}" ] || fail "SONAME $soname"
env -u LD_LIBRARY_PATH "$prefix/bin/korvane" build "$svd" --name chip -q -o "$work/command" ||
    fail "the installed command cannot build the example"

for consumer in find_package pkg_config; do
    echo "== host project using $consumer"
    PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig host $consumer "$work/$consumer" \
        "$work/out-$consumer" -DCMAKE_PREFIX_PATH="$prefix"
    same_output "$work/out-$consumer" "$work/command"
done

echo "== Debian packages"
cmake --build "$tree" --target deb >"$work/deb.log" 2>&1 || { cat "$work/deb.log" >&2; fail "the deb target"; }
soversion=${want_version%%.*}
packages=(libkorvane$soversion libtessaly$soversion korvane-dev korvane)
debs=()
for p in "${packages[@]}" "${packages[@]/%/-dbgsym}"; do
    [ "$p" = korvane-dev-dbgsym ] && continue
    deb=$tree/deb/${p}_${want_version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "there is no package $p"
    debs+=("$deb")
done
[ "$(ls "$tree"/deb/*.deb | wc -l)" -eq ${#debs[@]} ] || fail "other packages than ${debs[*]}"
# contents PACKAGE FILE...: the package holds each file (a path ending, links included).
contents() {
    local deb=$tree/deb/${1}_${want_version}_$(dpkg --print-architecture).deb
    shift
    dpkg-deb -c "$deb" >"$work/contents"
    for f in "$@"; do
        grep -q -- "$f\( ->.*\)\?\$" "$work/contents" || fail "$deb lacks $f"
    done
}
contents libkorvane$soversion "./usr/$libdir/libkorvane.so.$soversion" \
    ./usr/share/doc/libkorvane$soversion/copyright ./usr/share/doc/libkorvane$soversion/changelog.gz
contents libtessaly$soversion "./usr/$libdir/libtessaly.so.$soversion"
contents korvane-dev ./usr/include/korvane/korvane.hpp "./usr/$libdir/libtessaly.so" \
    "./usr/$libdir/pkgconfig/tessaly.pc" "./usr/$libdir/cmake/korvane/korvaneConfig.cmake"
contents korvane ./usr/bin/korvane ./usr/share/man/man1/korvane.1.gz \
    ./usr/share/bash-completion/completions/korvane
# depends PACKAGE NEEDED...: the package's Depends name each of the packages needed.
depends() {
    local package=$1 depends
    shift
    depends=$(dpkg-deb -f "$tree/deb/${package}_${want_version}_$(dpkg --print-architecture).deb" \
        Depends)
    echo "$package Depends: $depends"
    for p in "$@"; do
        [[ $depends == *"$p"* ]] || fail "the package $package does not depend on $p"
    done
}
depends korvane libkorvane$soversion libtessaly$soversion libxml2 libstdc++6
depends libtessaly$soversion libkorvane$soversion libxml2 libpcre2-8-0 libicu libstdc++6
depends korvane-dev "libkorvane$soversion (= $want_version)" "libtessaly$soversion (= $want_version)"

echo "== lintian"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
lintian --fail-on error,warning "${debs[@]}" || fail "lintian found errors or warnings"

if [ "$(id -u)" -ne 0 ]; then
    echo "package-test: not root: skipping dpkg -i, the host against korvane-dev, korvane, man -w and dpkg -P"
    exit 0
fi
for p in "${packages[@]}"; do
    if dpkg -s "$p" >/dev/null 2>&1; then
        echo "package-test: $p is installed already: skipping the installation"
        exit 0
    fi
done
if [ -e /usr/bin/korvane ]; then
    echo "package-test: /usr/bin/korvane belongs to something else: skipping the installation"
    exit 0
fi
# Containers often leave manual pages out of every installation; this one needs its page.
dpkg_install() {
    local tries=0 out
    until out=$(dpkg --path-include='/usr/share/man/man1/korvane.1*' -i "$@" 2>&1); do
        # Another installation may hold the dpkg lock for a moment.
        [[ $out == *lock* ]] && [ $((tries += 1)) -lt 30 ] || { echo "$out" >&2; return 1; }
        sleep 2
    done
}
removed=0
remove_all() {
    [ $removed = 1 ] && return 0
    removed=1
    dpkg -P "${packages[@]/%/-dbgsym}" "${packages[@]}" >/dev/null 2>&1
}
trap 'remove_all; rm -rf "$work"' EXIT
dpkg_install "${debs[@]}" || fail "dpkg -i"
[ "$(/usr/bin/korvane --version)" = "korvane $want_version" ] || fail "installed korvane --version"
env -u LD_LIBRARY_PATH /usr/bin/korvane build "$svd" --name chip -q -o "$work/installed" ||
    fail "the installed command cannot build the example"
man -w korvane || fail "man -w korvane"
for consumer in find_package pkg_config; do
    echo "== host project using $consumer against korvane-dev"
    PKG_CONFIG_PATH= host $consumer "$work/dev-$consumer" "$work/out-dev-$consumer"
    same_output "$work/out-dev-$consumer" "$work/installed"
done
remove_all || fail "dpkg -P"
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 && fail "$p is still installed"
done
for f in /usr/bin/korvane "/usr/$libdir/libkorvane.so.$soversion" /usr/include/korvane; do
    [ ! -e "$f" ] || fail "$f is left after dpkg -P"
done
echo "package-test: all passed"
