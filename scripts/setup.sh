#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Quick when everything is there already.
set -euo pipefail

packages=(build-essential cmake ninja-build ccache qt6-base-dev qt6-serialport-dev
  qt6-charts-dev libqt6opengl6-dev unixodbc unixodbc-dev odbc-mariadb
  mariadb-server-core mariadb-client-core libgtest-dev libgmock-dev poppler-utils
  python3-aiosmtpd socat fonts-dejavu-core fonts-liberation2 libssl-dev
  galera-4 rsync mariadb-server iproute2 libfaketime qt6-translations-l10n)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  # mariadb-server (for the cluster's state-transfer scripts) must not start
  # a system server: a policy that refuses every service start, unless the
  # machine has one of its own.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e $policy ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee $policy >/dev/null
    $sudo chmod 755 $policy
    trap '$sudo rm -f $policy' EXIT
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
