#!/usr/bin/env bash
# Stops the test WordPress recorded in STATE_DIR/wordpress.env and removes everything
# start.sh made: its configuration file in /etc/wordpress, its temporary folder, the
# state file. Safe to run when nothing is running.
# Usage: stop.sh STATE_DIR
set -uo pipefail
state=${1:?usage: stop.sh STATE_DIR}
envfile=$state/wordpress.env
[ -f "$envfile" ] || exit 0
# shellcheck disable=SC1090
. "$envfile"

# Each server was started as the leader of its own process group (setsid): the group
# holds its workers too. Both are asked to stop at once, then waited for.
status=0
pids=()
for pid in "${VELLUMAR_WP_PHP_PID:-}" "${VELLUMAR_WP_DB_PID:-}"; do
  [ -n "$pid" ] || continue
  if kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null; then pids+=("$pid"); fi
done
for pid in "${pids[@]}"; do
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null
done
case "${VELLUMAR_WP_CONFIG:-}" in
  vellumar-test-*) rm -f "/etc/wordpress/config-$VELLUMAR_WP_CONFIG.php" ;;
esac
case "${VELLUMAR_WP_RUN:-}" in
  /tmp/vwp.*)
    # The loopback-only plugin logged a request that went elsewhere: the run fails.
    if [ -s "$VELLUMAR_WP_RUN/http.log" ] && grep -q '^REFUSED' "$VELLUMAR_WP_RUN/http.log"; then
      echo "WordPress tried to reach past loopback:" >&2
      grep '^REFUSED' "$VELLUMAR_WP_RUN/http.log" >&2
      status=1
    fi
    rm -rf "$VELLUMAR_WP_RUN" ;;
esac
rm -f "$envfile"
echo "WordPress stopped"
exit "$status"
