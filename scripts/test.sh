#!/usr/bin/env bash
# Builds everything and runs every test (offscreen).
#
# SANITIZE=1 bash scripts/test.sh builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each test program whole, so that a leak or a fault that spans its cases shows, then the tests that are not
# test programs (the host program's runs). Leaks of the system's own libraries are listed in scripts/lsan.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --tests
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
if [ "${SANITIZE:-0}" != "1" ]; then
  cd "${BUILD_DIR:-$root/build}"
  ctest --output-on-failure --parallel "$(nproc)" "$@"
  exit
fi

cd "${BUILD_DIR:-$root/build-asan}"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
logs=$(mktemp -d)
mapfile -t programs < <(find tests -type f -name 'test_*' -perm -u+x | sort)
printf '%s\n' "${programs[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'p="$1"; log="$2/$(basename "$p").log"; if "$p" > "$log" 2>&1; then echo "passed: $p"; else echo "FAILED: $p"; fi' \
  sh {} "$logs" | tee "$logs/summary"
status=0
for p in "${programs[@]}"; do
  if grep -qx "FAILED: $p" "$logs/summary"; then
    echo "=== $p"
    tail -n 60 "$logs/$(basename "$p").log"
    status=1
  fi
done
# The tests that are not test programs: their names have no dot.
ctest --output-on-failure --parallel "$(nproc)" -R '^[^.]*$' "$@" || status=1
rm -rf "$logs"
exit $status
