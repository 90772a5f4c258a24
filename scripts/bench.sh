#!/usr/bin/env bash
# Builds Vellumar and runs every benchmark in bench/, printing for each the ratio measured
# in this one run against its goal (each pair interleaved, medians), and the scaling table. Needs what scripts/install-deps.sh installs, plus
# playwright-core from the npm registry in bench/node_modules (installed here when
# missing; it drives Debian's Chromium, no browser is downloaded). Starts and stops a
# private WordPress for the WordPress benchmark. Exits non-zero when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh bench
bash scripts/build.sh
bench=$root/build/bench
if [ ! -d bench/node_modules/playwright-core ]; then
  command -v npm >/dev/null || { echo "npm is needed for the Playwright reference (Debian package npm)" >&2; exit 1; }
  (cd bench && npm install --no-audit --no-fund --loglevel=error)
fi

state=$root/build/bench-wordpress
cleanup() { bash scripts/wordpress/stop.sh "$state" >/dev/null 2>&1 || true; }
trap cleanup EXIT
bash scripts/wordpress/start.sh "$state"

export VELLUMAR_WP_ENV=$state/wordpress.env
log=$(mktemp)
failed=0
run() {
  echo "== $1"
  shift
  "$@" 2>&1 | tee -a "$log" || failed=1
}
run "waits" env QT_QPA_PLATFORM=offscreen "$bench/BrowserWaits_bench"
run "WordPress publish" "$bench/WordPressPublish_bench"
run "WordPress REST publish" "$bench/WordPressRestPublish_bench"
run "JUGEM publish" env QT_QPA_PLATFORM=offscreen "$bench/JugemPublish_bench"
run "feed digest" "$bench/FeedDigest_bench"
run "auto-posting" "$bench/AutoPost_bench"
if command -v xvfb-run >/dev/null; then
  run "editor start" xvfb-run -a "$bench/EditorStart_bench"
else
  run "editor start" env QT_QPA_PLATFORM=offscreen "$bench/EditorStart_bench"
fi
# Time and peak memory by input size: a table, and a miss when growth is worse than
# linear by half again, or a memory goal per unit is missed.
run "scaling" "$bench/Scaling_bench"
echo
echo "== summary"
grep '^RESULT' "$log" | sed 's/^RESULT //'
rm -f "$log"
exit $failed
