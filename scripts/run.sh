#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Extra arguments go to the program
# (for example --home DIR); without --home it uses the per-user data folder, filled on first start.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/orvanta-draw" "$@"
