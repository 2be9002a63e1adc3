#!/usr/bin/env bash
# Shared helpers for the end-to-end tests: each test runs the real Windows programs under the project's
# Wine prefix and Xvfb (scripts/test.sh sets both up), waits for conditions, never for fixed times.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/scripts/wine-env.sh"
source "$ROOT/scripts/xvfb-env.sh"
WIN32_BIN=$ROOT/build/win32/bin
NATIVE_BIN=$ROOT/build/native/bin
WORK=$(mktemp -d /tmp/kestrova-wine.XXXXXX)
export KESTROVA_TRACE=$WORK/trace.txt
PLAYER_PID=""
FAILURES=0

cleanup() {
  [ -n "$PLAYER_PID" ] && kill "$PLAYER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "  FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "  ok: $*"; }

# wait_until SECONDS COMMAND...: true as soon as the command succeeds, false after the limit.
wait_until() {
  local limit=$1; shift
  local end=$(( $(date +%s) + limit ))
  while [ "$(date +%s)" -lt "$end" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# start_player EXE [ARGS...]: runs it in the background; PLAYER_PID is the Windows process itself.
start_player() {
  wine "$@" >"$WORK/player.out" 2>&1 &
  PLAYER_PID=$!
}

player_ended() { ! kill -0 "$PLAYER_PID" 2>/dev/null; }
window_named() { xdotool search --name "$1"; }
trace_has() { grep -qF -- "$1" "$KESTROVA_TRACE"; }
unix_path() { winepath -u "$1" 2>/dev/null; }

# expect_trace TEXT DESCRIPTION
expect_trace() {
  if trace_has "$1"; then pass "$2"; else fail "$2 (trace lacks: $1)"; fi
}

finish() {
  if [ "$FAILURES" -eq 0 ]; then return 0; fi
  echo "  trace:"; sed 's/^/    /' "$KESTROVA_TRACE" 2>/dev/null | tail -40
  return 1
}
