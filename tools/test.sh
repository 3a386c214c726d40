#!/usr/bin/env bash
# Builds Tellarin and runs every test; then builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked), runs them
# and fuzzes each reader for a short while (tools/sanitize.sh). Any failure
# or finding fails the run. SKIP_SANITIZE=1 stops after the plain tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
# A loopback block of this run's own, so two checkouts can test at once.
export TELLARIN_TEST_NET="${TELLARIN_TEST_NET:-$(( $$ % 254 + 1 ))}"
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
    tools/sanitize.sh
fi
