#!/usr/bin/env bash
# Builds the module and opens it in the host program on the demo database (created when missing).
# Without a display it runs offscreen and saves a picture of the screen it opened.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
db="${ERP_DATABASE:-$root/demo/erp-demo.db}"
mkdir -p "$(dirname "$db")"
"$build/erpdb/make_demo_db" "$db"
args=(--database "$db" --module "$build/libapuracao_pis_cofins.so")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  mkdir -p "$root/demo"
  args+=(--screenshot "$root/demo/screen.png")
fi
exec "$build/hostprogram/erp_host" "${args[@]}" "$@"
