#!/usr/bin/env bash
# Installs the Debian packages the build, tests and demo need. Idempotent and quiet.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev
  qtbase5-dev libqt5sql5-sqlite
  libjsoncpp-dev
  libcpprest-dev libssl-dev openssl
  googletest libgtest-dev libgmock-dev
  libbenchmark-dev
  imagemagick
  sqlite3 python3
  xvfb xauth fonts-wqy-microhei
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
SUDO=
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# A comma-decimal locale, so the tests can show that numbers ignore the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
fi
