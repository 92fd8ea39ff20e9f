#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the release folder: the Debian package, the source and the web page
# as tarballs and a SHA256SUMS file, every byte fixed by the commit they are made from, so
# that two runs on the same commit give the same files.
#
#     tools/dist.sh [OUTPUT_DIR]       (default: build/dist/release)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build/dist/release}")
cd "$source_dir"

version=$(sed -n 's/^project(flywheel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "dist: no version in CMakeLists.txt" >&2; exit 1; }
# Every date in the release is the last commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

# The source is what the commit holds, nothing of the working tree.
name=flywheel-$version
git archive --format=tar --prefix="$name/" HEAD | gzip -n -9 >"$out/$name.tar.gz"

# The package, built the Debian way from that same source.
mkdir -p "$work/src"
tar -xzf "$out/$name.tar.gz" -C "$work/src"
(cd "$work/src/$name" && dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) || {
    cat "$work/build.log" >&2
    echo "dist: the package did not build" >&2
    exit 1
}
cp "$work/src/flywheel_${version}_"*.deb "$out/"
# The source and binary packages with their .changes, for a caller that
# checks them (FLYWHEEL_DIST_KEEP names where they go).
if [ -n "${FLYWHEEL_DIST_KEEP:-}" ]; then
    mkdir -p "$FLYWHEEL_DIST_KEEP"
    cp "$work/src/flywheel_${version}"* "$work/src/flywheel-dbgsym_${version}"* "$FLYWHEEL_DIST_KEEP/"
fi

# The web page as the package installs it, for a static host.
site="$work/src/$name/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/web/site"
[ -f "$site/index.html" ] || { echo "dist: the package build made no web page" >&2; exit 1; }
mkdir -p "$work/web"
cp -r "$site" "$work/web/flywheel-web-$version"
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    -C "$work/web" -cf - "flywheel-web-$version" | gzip -n -9 >"$out/flywheel-web-$version.tar.gz"

(cd "$out" && sha256sum -- * >SHA256SUMS)
echo "dist: $out"
ls -1 "$out"
