#!/usr/bin/env bash
# Writes the Debian packages of a built tree (run by the `deb` target of Packaging.cmake):
#   packages.sh TREE OUTPUT VERSION SOVERSION LIBDIR MAINTAINER
# One package per shared library, named after its SONAME, with an ldconfig trigger and a shlibs
# file; korvane-dev with the headers, the linker links, the CMake and pkg-config files; korvane
# with the command, its manual page and bash completion. Every ELF file is stripped and its debug
# symbols go to a -dbgsym package. Each package has a copyright file in Debian's machine-readable
# format (from LICENSE) and the changelog of cmake/debian.
set -euo pipefail
tree=$1 output=$2 version=$3 soversion=$4 libdir=$5 maintainer=$6
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

fail() { echo "packages.sh: $*" >&2; exit 1; }
[ "$libdir" = "lib/$multiarch" ] ||
    fail "the libraries would go to $libdir, not lib/$multiarch: configure the tree with -DCMAKE_INSTALL_PREFIX=/usr"
[[ $maintainer =~ ^[^\<\>]+\ \<[^@\<\>\ ]+@[^@\<\>\ ]+\>$ ]] ||
    fail "KORVANE_PACKAGE_MAINTAINER '$maintainer' is not 'Name <address>'"
changelog_version=$(sed -n '1s/^korvane (\([^)]*\)).*/\1/p' "$source_dir/cmake/debian/changelog")
[ "$changelog_version" = "$version" ] ||
    fail "cmake/debian/changelog begins with version '$changelog_version', not $version: add an entry"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$output"
mkdir -p "$output"

# The changelog, its trailer naming the maintainer, compressed without name or time.
MAINTAINER=$maintainer awk '/^ -- [^<]*<[^>]*>/ { sub(/^ -- [^<]*<[^>]*>/, ""); \
    $0 = " -- " ENVIRON["MAINTAINER"] $0 } { print }' "$source_dir/cmake/debian/changelog" |
    gzip -9n >"$work/changelog.gz"
# The licence as the copyright file of Debian's format: the MIT licence is "Expat" there.
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: korvane"
    echo "Upstream-Contact: $maintainer"
    echo
    echo "Files: *"
    sed -n 's/^Copyright (c) /Copyright: /p' "$source_dir/LICENSE"
    echo "License: Expat"
    sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$work/copyright"

# A fake source package for dpkg-shlibdeps, which wants to read debian/control.
mkdir -p "$work/src/debian"
printf 'Source: korvane\n\nPackage: korvane\nArchitecture: any\n' >"$work/src/debian/control"

# stage PACKAGE COMPONENT...: installs the components into the package's tree.
stage() {
    local package=$1 root=$work/$1
    shift
    mkdir -p "$root/DEBIAN" "$root/usr/share/doc/$package"
    for component in "$@"; do
        DESTDIR=$root cmake --install "$tree" --prefix /usr --component "$component" >/dev/null
    done
    cp "$work/copyright" "$work/changelog.gz" "$root/usr/share/doc/$package/"
}

# strip_into PACKAGE: moves the debug symbols of the package's ELF files into PACKAGE-dbgsym.
strip_into() {
    local package=$1 root=$work/$1 debug=$work/$1-dbgsym ids=() file id
    while IFS= read -r -d '' file; do
        file -b "$file" | grep -q '^ELF' || continue
        id=$(readelf -n "$file" | sed -n 's/^ *Build ID: *//p')
        [ -n "$id" ] || fail "$file has no build ID"
        mkdir -p "$debug/usr/lib/debug/.build-id/${id:0:2}"
        local symbols=$debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
        objcopy --only-keep-debug --compress-debug-sections "$file" "$symbols"
        if file -b "$file" | grep -q 'shared object' && [[ $file == *.so* ]]; then
            objcopy --remove-section=.comment --remove-section=.note --strip-unneeded "$file"
        else
            objcopy --remove-section=.comment --remove-section=.note --strip-all "$file"
        fi
        objcopy --add-gnu-debuglink="$symbols" "$file"
        chmod 0644 "$symbols"
        ids+=("$id")
    done < <(find "$root" -path "$root/DEBIAN" -prune -o -type f -print0)
    [ ${#ids[@]} -gt 0 ] || return 0
    mkdir -p "$debug/DEBIAN" "$debug/usr/share/doc"
    # Debian's debug packages share the documents of the package they serve.
    ln -s "$package" "$debug/usr/share/doc/$package-dbgsym"
    echo "${ids[*]}" >"$work/$package.build-ids"
}

# shlibs_depends PACKAGE: the run-time dependencies of the package's ELF files.
shlibs_depends() {
    local root=$work/$1 files=() file
    while IFS= read -r -d '' file; do
        file -b "$file" | grep -q '^ELF' && files+=("$file")
    done < <(find "$root" -path "$root/DEBIAN" -prune -o -type f -print0)
    [ ${#files[@]} -gt 0 ] || return 0
    (cd "$work/src" && dpkg-shlibdeps -O -S"$work/libkorvane$soversion" \
        -S"$work/libtessaly$soversion" -l"$work/libkorvane$soversion/usr/$libdir" \
        -l"$work/libtessaly$soversion/usr/$libdir" "${files[@]}" 2>"$work/shlibdeps.log") |
        sed -n 's/^shlibs:Depends=//p' || { cat "$work/shlibdeps.log" >&2; return 1; }
}

# control PACKAGE SECTION MULTIARCH DEPENDS SUMMARY [DESCRIPTION LINE...]
control() {
    local package=$1 section=$2 multi=$3 depends=$4 summary=$5 root=$work/$1
    shift 5
    find "$root" -path "$root/DEBIAN" -prune -o -type d -exec chmod 0755 {} + -o -type f \
        -exec chmod 0644 {} +
    [ -d "$root/usr/bin" ] && chmod 0755 "$root"/usr/bin/*
    {
        echo "Package: $package"
        echo "Source: korvane"
        echo "Version: $version"
        echo "Architecture: $arch"
        echo "Maintainer: $maintainer"
        echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
        [ -n "$depends" ] && echo "Depends: $depends"
        echo "Section: $section"
        echo "Priority: optional"
        [ -n "$multi" ] && echo "Multi-Arch: $multi"
        if [[ $package == *-dbgsym ]]; then
            echo "Auto-Built-Package: debug-symbols"
            echo "Build-Ids: $(cat "$work/${package%-dbgsym}.build-ids")"
        fi
        echo "Description: $summary"
        for line in "$@"; do
            if [ -z "$line" ]; then echo " ."; else echo " $line"; fi
        done
    } >"$root/DEBIAN/control"
    (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
        xargs -0r md5sum >DEBIAN/md5sums)
    [ -s "$root/DEBIAN/md5sums" ] || rm "$root/DEBIAN/md5sums"
    chmod 0644 "$root"/DEBIAN/*
    dpkg-deb --root-owner-group -Zxz --build "$root" "$output/${package}_${version}_${arch}.deb" \
        >/dev/null
}

about=("korvane turns a chip vendor's CMSIS-SVD register description into the"
       "peripheral-view files of an on-chip debugger: every peripheral, register and"
       "bit field, with named values.")

for library in korvane tessaly; do
    package=lib$library$soversion
    stage "$package" "lib$library"
    strip_into "$package"
    echo "lib$library $soversion $package (>= $version)" >"$work/$package/DEBIAN/shlibs"
    echo "activate-noawait ldconfig" >"$work/$package/DEBIAN/triggers"
done
control libkorvane$soversion libs same "$(shlibs_depends libkorvane$soversion)" \
    "library that compiles register models into debugger peripheral files" "${about[@]}" "" \
    "This library loads the intermediate XML model of a device, merges the models of" \
    "a family and writes the peripheral, menu, P, M and PH files."
control libtessaly$soversion libs same "$(shlibs_depends libtessaly$soversion)" \
    "library that converts CMSIS-SVD files into an intermediate XML" "${about[@]}" "" \
    "This library validates a CMSIS-SVD file, expands its arrays and clusters," \
    "resolves derivedFrom and writes the intermediate XML that libkorvane reads."

stage korvane-dev dev
control korvane-dev libdevel same \
    "libkorvane$soversion (= $version), libtessaly$soversion (= $version)" \
    "development files of the korvane and tessaly libraries" "${about[@]}" "" \
    "This package holds the headers, the CMake package (korvane::korvane," \
    "korvane::tessaly) and the pkg-config files of both libraries."

stage korvane cli
strip_into korvane
control korvane electronics "" "$(shlibs_depends korvane)" \
    "CMSIS-SVD register descriptions to debugger peripheral files" "${about[@]}" "" \
    "This package holds the korvane command, with its manual page and bash" \
    "completion."

for package in libkorvane$soversion libtessaly$soversion korvane; do
    [ -d "$work/$package-dbgsym" ] || continue
    multi=same
    [ "$package" = korvane ] && multi=""
    control "$package-dbgsym" debug "$multi" "$package (= $version)" \
        "debug symbols for $package"
done
ls "$output"
