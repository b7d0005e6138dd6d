#!/usr/bin/env bash
# Installs the Debian 12 packages the module builds, tests and runs with.
set -euo pipefail

# The node packages of the statement syntax checker, when node is there and they are not.
sqlcheck="$(dirname "$0")/../tools/sqlcheck"
if command -v npm >/dev/null 2>&1 && [ ! -d "$sqlcheck/node_modules" ]; then
    (cd "$sqlcheck" && npm ci --no-audit --no-fund)
fi

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    clang libclang-rt-14-dev
    libsqlite3-dev libpugixml-dev libssl-dev nlohmann-json3-dev
    libcurl4-openssl-dev libcpp-httplib-dev ca-certificates openssl
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    sqlite3
    qt6-base-dev fonts-dejavu-core xvfb xdotool openbox imagemagick
    unixodbc unixodbc-dev odbc-postgresql postgresql libsqliteodbc
    libpcsclite-dev pcscd vsmartcard-vpcd python3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
