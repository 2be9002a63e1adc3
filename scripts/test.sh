#!/usr/bin/env bash
# Runs every test: the native unit tests, then the Windows unit tests and the end-to-end tests of the
# real executables under Wine. Exits non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
which=${1:-all}
failed=0
passed_groups=0

wine_ready=0
prepare_wine() {   # the project's prefix, a display and the prefix's services, once per run
  [ "$wine_ready" -eq 1 ] && return
  source scripts/wine-env.sh
  source scripts/xvfb-env.sh
  wine_start_services
  wine_ready=1
}

run_native() {
  echo "== native unit tests"
  ctest --test-dir build/native --output-on-failure -j2 || failed=1
}

run_win32() {
  echo "== Windows unit tests under Wine"
  prepare_wine
  ctest --test-dir build/win32 --output-on-failure -j2 || failed=1
}

run_wine() {
  echo "== end-to-end tests under Wine"
  prepare_wine
  local pass=0 fail=0
  for t in tests/wine/*_test.sh; do
    [ -e "$t" ] || continue
    if bash "$t"; then pass=$((pass + 1)); echo "PASS $t"; else fail=$((fail + 1)); echo "FAIL $t"; fi
  done
  echo "$pass passed, $fail failed"
  [ "$fail" -eq 0 ] || failed=1
}

case "$which" in
  native) run_native ;;
  win32) run_win32 ;;
  wine) run_wine ;;
  all) run_native; run_win32; run_wine ;;
  *) echo "usage: scripts/test.sh [native|win32|wine|all]" >&2; exit 2 ;;
esac
wineserver -k 2>/dev/null || true
exit $failed
