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
  # This trap replaces the one of xvfb-env.sh: a display started for this test alone ends here.
  if [ -n "${KESTROVA_XVFB_PID:-}" ]; then
    wineserver -k 2>/dev/null
    kill "$KESTROVA_XVFB_PID" 2>/dev/null
  fi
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

# make_player NAME 'SETTINGS JSON' [MOVIE OPTIONS...]: writes $WORK/NAME.swf with the test movie
# generator and packs $WORK/NAME.exe with those settings; false when either fails. PROJECT_EXTRA may
# hold further keys of the project file ('"records": [...], "files": [...]').
make_player() {
  local name=$1 settings=$2; shift 2
  "$NATIVE_BIN/kestrova-test-movie" "$WORK/$name.swf" "$@" || return 1
  cat > "$WORK/$name.json" <<JSON
{"stub": "$WIN32_BIN/kestrova.exe", "movie": "$name.swf",
 "settings": {"ProjectId": "5D0C3A52-8F1B-4C27-9E36-7A4B2C1D0E9F", $settings}${PROJECT_EXTRA:+, $PROJECT_EXTRA}}
JSON
  "$NATIVE_BIN/kestrova-pack" build "$WORK/$name.json" -o "$WORK/$name.exe" >/dev/null 2>&1
}

# probe CAPTION: what Windows knows of the window ("found 1 visible 1 iconic 0 topmost 1 outer
# l,t,r,b client WxH"), from the small probe program.
probe() { wine "$WIN32_BIN/window-probe.exe" "$1" 2>/dev/null | tr -d '\r'; }

# The working folder of the run traced last, as a Unix path.
traced_tempdir() { unix_path "$(grep -P '\tstart\ttempdir ' "$KESTROVA_TRACE" | tail -1 | sed 's/.*tempdir //')"; }

# expect_run_ended DESCRIPTION: the player ended, ran its stop sequence and left no working folder.
expect_run_ended() {
  local tempdir; tempdir=$(traced_tempdir)
  if wait_until 60 player_ended; then pass "$1 ends the run"; else fail "$1: player still running"; return; fi
  expect_trace "stop sequence done" "$1: stop sequence ran"
  if [ -n "$tempdir" ] && wait_until 60 bash -c "[ ! -e '$tempdir' ]"; then
    pass "$1: working folder removed"
  else
    fail "$1: working folder [$tempdir] left"
  fi
}
