#!/usr/bin/env bash
# Builds Kestravo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/app/kestravo "$@"
