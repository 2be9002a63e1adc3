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
