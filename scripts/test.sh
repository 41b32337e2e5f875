#!/usr/bin/env bash
# Builds Kestravo and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
