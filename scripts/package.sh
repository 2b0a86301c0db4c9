#!/usr/bin/env bash
# Builds the Debian package orvanta-draw_<version>_<arch>.deb and prints its path as the last line.
# With BUILD_DIR set, packages that existing build (after bringing the packaged targets up to date);
# otherwise configures a Release build in build-package/ and builds only what the package holds.
# PACKAGE_DIR: where the .deb goes (default: <build>/package).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2

if [ -n "${BUILD_DIR:-}" ]; then
  build="$BUILD_DIR"
  [ -f "$build/CMakeCache.txt" ] || { echo "package.sh: $build is not a configured build" >&2; exit 1; }
else
  build="$root/build-package"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >&2
fi
jobs="${JOBS:-$(nproc)}"
cmake --build "$build" -j"$jobs" --target orvanta-draw orvanta-xls-reader orvanta-xlsx-writer orvanta-package-files >&2

out="${PACKAGE_DIR:-$build/package}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/orvanta-draw_*.deb
(cd "$build" && cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
deb="$(ls "$out"/orvanta-draw_*.deb)"
echo "$deb"
