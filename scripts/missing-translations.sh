#!/usr/bin/env bash
# Lists every translatable text of src/ that lacks a finished Japanese translation in
# translations/*_ja.ts, as TS entries ready to paste into your own translations file
# (replace 日本語 with the translation). Builds first; exits non-zero while any is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELLUMAR_BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
"$build/tests/Translations_test" --gtest_filter='*FinishedJapaneseTranslation*' --gtest_brief=1
