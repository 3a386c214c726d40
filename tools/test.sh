#!/usr/bin/env bash
# Builds Tellarin and runs every test; ends with ctest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
