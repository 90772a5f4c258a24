#!/usr/bin/env bash
# Starts a private WordPress for the tests: MariaDB on a socket in a temporary folder
# (no TCP), WordPress installed afresh with its test users, their application passwords
# and the test categories, and PHP's built-in server on 127.0.0.1 at a port the system
# picks. Writes STATE_DIR/wordpress.env (XML-RPC and REST endpoints, logins, process ids)
# for the tests and stop.sh. Idempotent: when the
# instance recorded there still answers, it is kept.
# Needs no root and writes nothing outside STATE_DIR and its temporary folder: Debian's
# /usr/share/wordpress/wp-config.php only reads /etc/wordpress, so the instance gets its
# own document root, made of links to Debian's WordPress files plus its own wp-config.php.
# Usage: start.sh STATE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# mariadbd lives in /usr/sbin, which a normal user's PATH often lacks.
PATH=$PATH:/usr/sbin:/sbin
state=${1:?usage: start.sh STATE_DIR}
mkdir -p "$state"
state=$(cd "$state" && pwd)
envfile=$state/wordpress.env

answers() {
  # True when the endpoint answers an XML-RPC call.
  php -r '
    $ctx = stream_context_create(["http" => ["method" => "POST", "timeout" => 5,
      "header" => "Content-Type: text/xml", "ignore_errors" => true,
      "content" => "<?xml version=\"1.0\"?><methodCall><methodName>system.listMethods</methodName><params></params></methodCall>"]]);
    $r = @file_get_contents($argv[1], false, $ctx);
    exit($r !== false && strpos($r, "mt.getCategoryList") !== false ? 0 : 1);' "$1"
}

if [ -f "$envfile" ]; then
  # shellcheck disable=SC1090
  . "$envfile"
  if kill -0 "$VELLUMAR_WP_PHP_PID" 2>/dev/null && kill -0 "$VELLUMAR_WP_DB_PID" 2>/dev/null \
     && [ -f "${VELLUMAR_WP_ROOT:-}/wp-config.php" ] && [ -n "${VELLUMAR_WP_REST_URL:-}" ] \
     && cmp -s "$here/upload-limit.php" "${VELLUMAR_WP_RUN:-}/mu-plugins/upload-limit.php" \
     && answers "$VELLUMAR_WP_URL"; then
    echo "WordPress already running at $VELLUMAR_WP_URL"
    exit 0
  fi
  bash "$here/stop.sh" "$state"
fi

for tool in mariadbd mariadb-install-db mariadb php; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
[ -f /usr/share/wordpress/xmlrpc.php ] || { echo "missing WordPress: run scripts/install-deps.sh" >&2; exit 1; }

started=$(date +%s.%N)
# A short path: the socket's path must stay under the Unix socket limit.
run=$(mktemp -d /tmp/vwp.XXXXXX)
docroot=$run/wordpress
sock=$run/db.sock
userflag=()
[ "$(id -u)" -eq 0 ] && userflag=(--user=root)

db_pid=
php_pid=
# On any failure: show the logs, stop what was started, remove what was written.
cleanup_failed_start() {
  set +e
  for f in "$run/mariadb.err" "$run/php.log" "$run/install.log"; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }
  done
  for pid in $php_pid $db_pid; do kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null; done
  for pid in $php_pid $db_pid; do
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null
  done
  rm -f "$envfile"
  rm -rf "$run"
}
trap 'cleanup_failed_start' ERR
failed() {
  echo "WordPress start failed: $1" >&2
  trap - ERR
  cleanup_failed_start
  exit 1
}

# Temporary tables go to a folder of this instance: two instances bootstrapping at once
# in /tmp clash over the same temporary table names.
mkdir -p "$run/tmp"
mariadb-install-db --no-defaults "${userflag[@]}" --datadir="$run/data" --tmpdir="$run/tmp" \
  --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
  >"$run/install-db.log" 2>&1 || { cat "$run/install-db.log" >&2; failed "mariadb-install-db"; }

setsid mariadbd --no-defaults "${userflag[@]}" --datadir="$run/data" --tmpdir="$run/tmp" --socket="$sock" \
  --skip-networking --pid-file="$run/db.pid" --log-error="$run/mariadb.err" \
  --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=0 --skip-log-bin \
  </dev/null >/dev/null 2>&1 &
db_pid=$!

for _ in $(seq 1 300); do
  mariadb --no-defaults --socket="$sock" -uroot -e 'SELECT 1' >/dev/null 2>&1 && break
  kill -0 "$db_pid" 2>/dev/null || failed "mariadbd exited"
  sleep 0.1
done
mariadb --no-defaults --socket="$sock" -uroot \
  -e "CREATE DATABASE wordpress CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci" \
  || failed "create database"

port=$(php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
site=http://127.0.0.1:$port
admin_pass=$(php -r 'echo bin2hex(random_bytes(12));')
subscriber_pass=$(php -r 'echo bin2hex(random_bytes(12));')

mkdir -p "$run/mu-plugins" "$docroot"
cp "$here/loopback-only.php" "$here/upload-limit.php" "$run/mu-plugins/"
# The document root: a link to every entry of Debian's WordPress but its wp-config.php.
# The router and install.php set ABSPATH to this folder; wp-load.php (reached through
# its link, so it runs from /usr/share/wordpress) then loads ABSPATH/wp-config.php.
for entry in /usr/share/wordpress/* /usr/share/wordpress/.[!.]*; do
  [ -e "$entry" ] || [ -L "$entry" ] || continue
  [ "${entry##*/}" = wp-config.php ] && continue
  ln -s "$entry" "$docroot/"
done
# WordPress never calls out: external HTTP blocked, no cron, no updates, no file changes.
# WP_CONTENT_DIR stays Debian's (themes, languages); uploads stay in the instance.
cat >"$docroot/wp-config.php" <<PHP
<?php
// Test WordPress of Vellumar, written by scripts/wordpress/start.sh and removed by stop.sh.
define('DB_NAME', 'wordpress');
define('DB_USER', 'root');
define('DB_PASSWORD', '');
define('DB_HOST', 'localhost:$sock');
// As WordPress's own installer writes it: without it the connection is latin1 and the
// tables hold UTF-8 text encoded twice.
define('DB_CHARSET', 'utf8mb4');
define('WP_HOME', '$site');
define('WP_SITEURL', '$site');
define('WPMU_PLUGIN_DIR', '$run/mu-plugins');
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('DISABLE_WP_CRON', true);
define('AUTOMATIC_UPDATER_DISABLED', true);
define('WP_AUTO_UPDATE_CORE', false);
define('DISALLOW_FILE_MODS', true);
define('WP_DEBUG', false);
// Application passwords over plain http: WordPress offers them there only to a 'local' site.
define('WP_ENVIRONMENT_TYPE', 'local');
define('WP_CONTENT_DIR', '/var/lib/wordpress/wp-content');
// Uploaded files go to this instance's own folder (ABSPATH/uploads), not Debian's.
define('UPLOADS', 'uploads');
\$table_prefix = 'wp_';
if (!defined('ABSPATH'))
    define('ABSPATH', __DIR__ . '/');
require_once ABSPATH . 'wp-settings.php';
PHP

export VELLUMAR_WP_HTTP_LOG=$run/http.log
php "$here/install.php" "$docroot" "$site" "$admin_pass" "$subscriber_pass" "$run/app-passwords" >"$run/install.log" 2>&1 \
  || failed "WordPress install"
# The application passwords install.php made, as WordPress shows them (groups of four
# letters and digits, so quoted in wordpress.env).
admin_app_pass=$(sed -n 1p "$run/app-passwords")
subscriber_app_pass=$(sed -n 2p "$run/app-passwords")
rm -f "$run/app-passwords"

PHP_CLI_SERVER_WORKERS=4 setsid php -S "127.0.0.1:$port" \
  -t "$docroot" "$here/router.php" </dev/null >"$run/php.log" 2>&1 &
php_pid=$!

cat >"$envfile" <<ENV
VELLUMAR_WP_URL=$site/xmlrpc.php
VELLUMAR_WP_ADMIN_USER=admin
VELLUMAR_WP_ADMIN_PASS=$admin_pass
VELLUMAR_WP_SUBSCRIBER_USER=subscriber
VELLUMAR_WP_SUBSCRIBER_PASS=$subscriber_pass
VELLUMAR_WP_REST_URL=$site/wp-json/
VELLUMAR_WP_ADMIN_APP_PASS='$admin_app_pass'
VELLUMAR_WP_SUBSCRIBER_APP_PASS='$subscriber_app_pass'
VELLUMAR_WP_ROOT=$docroot
VELLUMAR_WP_RUN=$run
VELLUMAR_WP_DB_PID=$db_pid
VELLUMAR_WP_PHP_PID=$php_pid
VELLUMAR_WP_HTTP_LOG=$run/http.log
ENV

for _ in $(seq 1 100); do
  answers "$site/xmlrpc.php" && break
  kill -0 "$php_pid" 2>/dev/null || failed "php server exited"
  sleep 0.1
done
answers "$site/xmlrpc.php" || failed "xmlrpc.php does not answer"
trap - ERR
echo "WordPress running at $site/xmlrpc.php (started in $(php -r "printf('%.1f', microtime(true) - $started);") s)"
