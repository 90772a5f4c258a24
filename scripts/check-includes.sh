#!/usr/bin/env bash
# Fails when an include in src/ runs upward. The folders, bottom first:
#   model, platform  <  platform/http  <  platform/browser  <  sources, publishers  <  compose  <  shell  <  app
# model includes only model; platform only platform and model; platform/http itself,
# platform and model; platform/browser itself, platform/http (the network failures' words),
# platform and model; sources and publishers themselves and
# everything of platform and model; compose anything below shell; shell anything but
# app; app anything.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed() {
  case $1 in
    model) echo "model" ;;
    platform) echo "platform model" ;;
    platform/browser) echo "platform/browser platform/http platform model" ;;
    platform/http) echo "platform/http platform model" ;;
    sources) echo "sources platform/browser platform/http platform model" ;;
    publishers) echo "publishers platform/browser platform/http platform model" ;;
    compose) echo "compose sources publishers platform/browser platform/http platform model" ;;
    shell) echo "shell compose sources publishers platform/browser platform/http platform model" ;;
    app) echo "app shell compose sources publishers platform/browser platform/http platform model" ;;
    *) echo "" ;;
  esac
}

# The layer of a path: its folder, or for platform/browser and platform/http the two.
layer() {
  case $1 in
    platform/browser/*) echo platform/browser ;;
    platform/http/*) echo platform/http ;;
    *) echo "${1%%/*}" ;;
  esac
}

bad=0
while IFS= read -r file; do
  folder=$(layer "$file")
  ok=$(allowed "$folder")
  if [ -z "$ok" ]; then
    echo "check-includes: $file lies outside the known folders" >&2; bad=1; continue
  fi
  while IFS= read -r target; do
    [ -n "$target" ] || continue
    [[ "$target" == */* ]] || continue # a header beside it without a folder
    top=$(layer "$target")
    if ! [[ " $ok " == *" $top "* ]]; then
      echo "check-includes: $file includes \"$target\" ($folder may not include $top)" >&2
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | grep / | sort)
exit $bad
