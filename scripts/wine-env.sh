#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs: the project's own 32-bit Wine prefix inside build/,
# never the user's ~/.wine, created on first use.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine: creating the test prefix in $WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

# Starts the prefix's server and services once, detached from the caller's output: a test runner that
# waits for its programs' output to close would otherwise wait for services the first program started.
wine_start_services() {
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine wineboot >/dev/null 2>&1 </dev/null || true
}
