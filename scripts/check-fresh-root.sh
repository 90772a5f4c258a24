#!/usr/bin/env bash
# Checks the README's steps on a fresh Debian 12. Makes a clean root file system in ROOT
# with debootstrap (variant minbase: the required packages and apt, nothing else),
# installs git alone in it, clones COMMIT (default HEAD) of this repository inside and
# runs there, as root as CI does and with nothing but PATH, HOME and TERM set:
#   1. the quick start: scripts/run.sh --version (installs, builds build-run/, runs it);
#   2. the install: scripts/install.sh, then the installed program as the README's cron
#      line starts it (cron's PATH, /usr/bin:/bin);
#   3. .ci/run: scripts/check-includes.sh and scripts/test.sh (every test, three builds);
#   4. the installed man pages, Japanese and English (man comes with the test tools).
# Prints each step's duration and ends with the first failure's status.
#
# Needs root; installs debootstrap on this machine when it is missing. ROOT must lie
# outside the repository. A ROOT this script
# made before is removed and made afresh; any other folder that is not empty is refused.
# Only the commit is checked, not uncommitted changes. The mirror is
# $VELLUMAR_DEBIAN_MIRROR, else the first Debian mirror of this machine's apt sources.
# The builds and ctest use nproc's count; OMP_NUM_THREADS, when set, lowers it (nproc
# honours it) and is passed into the root.
# Usage: check-fresh-root.sh ROOT [COMMIT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
root_arg=${1:?usage: check-fresh-root.sh ROOT [COMMIT]}
commit=$(git -C "$repo" rev-parse --verify "${2:-HEAD}^{commit}")
marker=.vellumar-fresh-root

fail() { echo "check-fresh-root: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap, chroot and mount need it)"
if ! command -v debootstrap >/dev/null; then
  echo "== installing debootstrap on this machine"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null \
    || fail "debootstrap is missing and could not be installed (Debian package debootstrap)"
fi
root=$(realpath -m "$root_arg")
case "$root" in
  /) fail "ROOT may not be /" ;;
  "$repo" | "$repo"/*) fail "ROOT $root lies inside the repository $repo" ;;
esac
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "check-fresh-root: uncommitted changes are not checked, only commit $commit" >&2
fi

mirror=${VELLUMAR_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
  # deb822 sources (URIs: ...) or one-line sources (deb URL bookworm main).
  mirror=$( { cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } \
    | sed -n -e 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\/\{0,1\}\)\([[:space:]].*\)\{0,1\}$/\1/p' \
             -e 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*\/debian\/\{0,1\}\)[[:space:]].*/\2/p' \
    | head -n 1)
  mirror=${mirror:-http://deb.debian.org/debian}
fi

# The root's mounts, last first; processes still running inside are ended first (by
# their id: each has ROOT as its root folder) so that nothing holds a mount.
mounts=()
end_inside() {
  local pid link
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null
  done
  return 0
}
unmount_all() {
  local i
  [ ${#mounts[@]} -gt 0 ] || return 0
  end_inside
  sleep 0.5
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  mounts=()
}
trap unmount_all EXIT
mount_in() { # mount_in TARGET MOUNT-ARGUMENTS...
  local target=$root/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

stamp=$(date +%s)
step_started=$stamp
durations=()
step_done() {
  local now
  now=$(date +%s)
  durations+=("$1: $((now - step_started)) s")
  echo "== $1 done in $((now - step_started)) s"
  step_started=$now
}
report() {
  local status=$1 line
  echo "== check-fresh-root: commit $commit in $root"
  for line in "${durations[@]}"; do echo "   $line"; done
  echo "   total: $(($(date +%s) - stamp)) s, status $status"
}

# 1. A clean root.
if [ -e "$root" ]; then
  if grep -q " $root[/ ]" /proc/mounts; then fail "something is still mounted under $root"; fi
  if [ -f "$root/$marker" ]; then
    rm -rf --one-file-system "$root"
  elif [ -n "$(ls -A "$root")" ]; then
    fail "$root is not empty and was not made by this script"
  fi
fi
mkdir -p "$root"
echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -n 30 "$root.debootstrap.log" >&2; fail "debootstrap failed (log: $root.debootstrap.log)"; }
touch "$root/$marker"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# What the Debian installer writes and debootstrap does not: without it neither the host
# name (the root shares this machine's) nor localhost resolves.
cat >"$root/etc/hosts" <<HOSTS
127.0.0.1	localhost
127.0.1.1	$(hostname)
::1	localhost ip6-localhost ip6-loopback
ff02::1	ip6-allnodes
ff02::2	ip6-allrouters
HOSTS

mount_in proc -t proc proc
mount_in sys --bind /sys
mount_in dev --bind /dev
mount_in dev/pts --bind /dev/pts
mount_in dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs

inside() { # inside COMMAND...: runs a bash command in the root, as root, with a bare environment
  local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb)
  [ -n "${OMP_NUM_THREADS:-}" ] && env+=("OMP_NUM_THREADS=$OMP_NUM_THREADS")
  chroot "$root" /usr/bin/env -i "${env[@]}" /bin/bash -c "$1"
}
status=0
run_step() { # run_step NAME COMMAND
  echo "== $1"
  if inside "$2"; then step_done "$1"; else status=$?; step_done "$1 (FAILED, status $status)"; fi
}

inside 'export DEBIAN_FRONTEND=noninteractive; apt-get update -q && apt-get install -y -q --no-install-recommends git' \
  >"$root.git-install.log" 2>&1 || { tail -n 30 "$root.git-install.log" >&2; fail "installing git failed"; }
step_done "debootstrap and git"

# 2. The repository, cloned inside from a read-only view of this repository's objects.
mount_in mnt/vellumar-source --bind "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)"
mount -o remount,bind,ro "$root/mnt/vellumar-source"
inside "git config --global --add safe.directory /mnt/vellumar-source \
  && git clone -q --no-checkout /mnt/vellumar-source /root/vellumar \
  && git -C /root/vellumar checkout -q --detach $commit" \
  || fail "cloning $commit failed (a commit must be reachable from a branch of the repository)"
umount "$root/mnt/vellumar-source"
unset 'mounts[-1]'
step_done "clone"

# 3. The README's steps, each in a fresh shell.
cd_repo='set -euo pipefail; cd /root/vellumar;'
run_step "quick start (scripts/run.sh --version)" "$cd_repo bash scripts/run.sh --version"
run_step "install (scripts/install.sh)" "$cd_repo bash scripts/install.sh"
# The README's crontab line with its five time fields dropped, run with cron's PATH.
cron_command=$(sed -n 's/^    0 7 \* \* \* //p' "$root/root/vellumar/README.md" | head -n 1)
run_step "the README's cron line under cron's PATH" "$cd_repo
  [ -n '$cron_command' ] || { echo 'no crontab line in the README' >&2; exit 1; }
  mkdir -p /root/.local/share/vellumar
  code=0; env -i HOME=/root PATH=/usr/bin:/bin SHELL=/bin/sh /bin/sh -c '$cron_command' || code=\$?
  log=/root/.local/share/vellumar/autopost.log
  cat \"\$log\"
  # No rows file here: the program runs and says so (status 1); 126 or 127 is a shell
  # that found no program.
  [ \$code -eq 1 ] && [ -s \"\$log\" ]"
run_step ".ci/run (check-includes, scripts/test.sh)" "$cd_repo bash .ci/run"
# The installed man pages, with man as the tests installed it.
run_step "man vellumar, man -L en vellumar" "$cd_repo man -w vellumar && man -w -L en vellumar \
  && LANG=C.UTF-8 MANWIDTH=80 man vellumar | grep -q '終了ステータス' \
  && LANG=C.UTF-8 MANWIDTH=80 man -L en vellumar | grep -q 'EXIT STATUS'"

trap - EXIT
unmount_all
report "$status"
exit "$status"
