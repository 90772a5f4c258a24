#!/usr/bin/env bash
# Installs, by Debian package name, everything Vellumar needs to build, run and test.
# Idempotent: packages already present are skipped. Works as root, or as a user who may
# run apt-get through sudo.
set -euo pipefail

BUILD_PACKAGES=(
  cmake g++ make pkg-config git
  qt6-base-dev libgl-dev qt6-l10n-tools
  libcurl4-openssl-dev libpugixml-dev libsodium-dev qtkeychain-qt6-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev
)
# libsecret-1-0: QtKeychain reaches the desktop keyring (Secret Service) through it.
RUNTIME_PACKAGES=(
  chromium qt6-translations-l10n libsecret-1-0
  fontconfig fonts-ipafont-gothic fonts-ipafont-mincho
)
# WordPress with MariaDB and PHP for the XML-RPC tests. php8.2-cgi and mini-httpd come
# first so that apt does not pull in Apache.
WORDPRESS_PACKAGES=(
  php8.2-cgi php mini-httpd php-cli php-mysql php-xml php-mbstring
  mariadb-server-core mariadb-client wordpress
)
# Sanitizer and fuzzing builds, pgrep for the tests that check no browser is left, a
# private X display for the visible-browser test and the keyring's unlock prompt, and a
# real Secret Service on a private D-Bus session for the keyring tests (secret-tool reads
# it past the program).
TOOL_PACKAGES=(clang libclang-rt-14-dev procps xvfb dbus gnome-keyring libsecret-tools)
# Benchmarks (scripts/bench.sh): the curl replay, a display for the editor, Node.js and
# npm for the Playwright reference (Debian's nodejs comes without npm; a Node.js that has
# its own npm needs no package).
BENCH_PACKAGES=(curl xvfb xauth nodejs python3)
command -v npm >/dev/null || BENCH_PACKAGES+=(npm)

want=()
case "${1:-all}" in
  run) groups=(BUILD_PACKAGES RUNTIME_PACKAGES) ;;
  bench) groups=(BUILD_PACKAGES RUNTIME_PACKAGES WORDPRESS_PACKAGES BENCH_PACKAGES) ;;
  *)   groups=(BUILD_PACKAGES RUNTIME_PACKAGES WORDPRESS_PACKAGES TOOL_PACKAGES) ;;
esac

missing() {
  local pkg=$1
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]
}

for group in "${groups[@]}"; do
  declare -n list=$group
  for pkg in "${list[@]}"; do
    if missing "$pkg"; then want+=("$pkg"); fi
  done
done

[ ${#want[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
# Another package manager (unattended upgrades on a fresh machine, say) may hold the dpkg
# lock: apt waits for it up to 10 minutes, then this script says so and fails.
LOCK_WAIT_SECONDS=600
apt_get() {
  local log status=0
  log=$(mktemp)
  "$@" -o DPkg::Lock::Timeout=$LOCK_WAIT_SECONDS 2>"$log" || status=$?
  cat "$log" >&2
  if [ "$status" -ne 0 ] && grep -qiE 'could not get lock|unable to acquire the dpkg frontend lock|unable to lock' "$log"; then
    rm -f "$log"
    echo "install-deps: another package manager held the dpkg lock for $((LOCK_WAIT_SECONDS / 60)) minutes;" \
      "let it finish (for example unattended-upgrades), then run this script again" >&2
    return "$status"
  fi
  rm -f "$log"
  return "$status"
}
if [ "$(id -u)" -eq 0 ]; then
  # Keep package scripts from starting daemons (MariaDB, mini-httpd) during the install;
  # the tests start their own private servers.
  policy=/usr/sbin/policy-rc.d
  placed_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod 755 "$policy"
    placed_policy=1
  fi
  cleanup() { if [ "$placed_policy" = 1 ]; then rm -f "$policy"; fi; }
  trap cleanup EXIT
  apt_get apt-get update -q
  apt_get apt-get install -y -q --no-install-recommends "${want[@]}"
else
  # Through sudo only apt-get is run, so a user whose sudo allows nothing else can
  # install too. None of these packages enables a service when installed
  # (mariadb-server-core has none, mini-httpd registers itself disabled).
  command -v sudo >/dev/null || {
    echo "missing packages: ${want[*]}; install them as root (no sudo here)" >&2; exit 1; }
  echo "installing with sudo apt-get: ${want[*]}"
  apt_get sudo apt-get update -q
  apt_get sudo apt-get install -y -q --no-install-recommends "${want[@]}"
fi
