#!/usr/bin/env bash
# Configures (once) and builds the project into build/; with SANITIZE=1, into build-asan/ with AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
sanitize=()
if [ "${SANITIZE:-0}" = "1" ]; then
  build="${BUILD_DIR:-$root/build-asan}"
  sanitize=(-DERP_SANITIZE=ON)
else
  build="${BUILD_DIR:-$root/build}"
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${sanitize[@]}" >/dev/null
fi
cmake --build "$build" --parallel "${BUILD_JOBS:-$(nproc)}" "$@"
