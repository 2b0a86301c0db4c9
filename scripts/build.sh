#!/usr/bin/env bash
# Configures and builds the program, its tests and benchmarks into build/ (or $BUILD_DIR);
# arguments are passed to CMake's configure step (e.g. -DORVANTA_SANITIZE=ON).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
