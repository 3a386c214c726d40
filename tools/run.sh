#!/usr/bin/env bash
# Builds Tellarin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
exec build/bin/tellarin "$@"
