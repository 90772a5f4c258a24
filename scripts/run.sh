#!/usr/bin/env bash
# Installs what is missing, builds Vellumar and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build.sh
exec build/src/vellumar "$@"
