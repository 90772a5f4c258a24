#!/usr/bin/env bash
# Installs Vellumar under PREFIX (default /usr/local): the program in PREFIX/bin, its
# desktop entry, its icons and its man pages. First builds what is missing as
# scripts/run.sh does, in build-run/ (or $VELLUMAR_RUN_BUILD_DIR), so it works after
# scripts/run.sh, after scripts/test.sh or on its own. The build runs as the calling
# user; only the install itself goes through sudo, when PREFIX is not writable.
# Usage: install.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-/usr/local}
bash scripts/install-deps.sh run
build=${VELLUMAR_RUN_BUILD_DIR:-build-run}
VELLUMAR_BUILD_DIR=$build bash scripts/build.sh -DVELLUMAR_TESTS=OFF
# Writable: the prefix, or, when it does not exist yet, the folder it would be made in.
existing=$prefix
while [ ! -e "$existing" ]; do existing=$(dirname "$existing"); done
if [ "$(id -u)" -eq 0 ] || { [ -d "$existing" ] && [ -w "$existing" ]; }; then
  cmake --install "$build" --prefix "$prefix"
else
  command -v sudo >/dev/null || { echo "install: $prefix is not writable; run this as root (no sudo here)" >&2; exit 1; }
  sudo cmake --install "$build" --prefix "$prefix"
fi
echo "installed under $prefix: run $prefix/bin/vellumar, or man vellumar"
