#!/usr/bin/env bash
# Installs the Debian packages the build and the demo need, only when one is missing; with --tests also the
# programs the tests read PDFs and spreadsheets back with.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libxlsxwriter-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core qt6-translations-l10n)
if [ "${1:-}" = "--tests" ]; then
  pkgs+=(poppler-utils libreoffice-calc-nogui unzip)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
