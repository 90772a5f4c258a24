#!/usr/bin/env bash
# Fails when an include in src/ runs upward. The folders, bottom first:
#   model, platform  <  sources, publishers  <  compose  <  shell  <  app
# model includes only model; platform only platform and model; sources and publishers
# only themselves, platform and model; compose anything below shell; shell anything but
# app; app anything.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed() {
  case $1 in
    model) echo "model" ;;
    platform) echo "platform model" ;;
    sources) echo "sources platform model" ;;
    publishers) echo "publishers platform model" ;;
    compose) echo "compose sources publishers platform model" ;;
    shell) echo "shell compose sources publishers platform model" ;;
    app) echo "app shell compose sources publishers platform model" ;;
    *) echo "" ;;
  esac
}

bad=0
while IFS= read -r file; do
  folder=${file%%/*}
  ok=$(allowed "$folder")
  if [ -z "$ok" ]; then
    echo "check-includes: $file lies outside the known folders" >&2; bad=1; continue
  fi
  while IFS= read -r target; do
    [ -n "$target" ] || continue
    top=${target%%/*}
    [ "$top" = "$target" ] && continue # a header beside it without a folder
    if ! [[ " $ok " == *" $top "* ]]; then
      echo "check-includes: $file includes \"$target\" ($folder may not include $top)" >&2
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | grep / | sort)
exit $bad
