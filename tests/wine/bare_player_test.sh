#!/usr/bin/env bash
# A player without a package tells the user in the self-closing message window and ends by itself.
source "$(dirname "$0")/lib.sh"
echo "bare player"

cp "$WIN32_BIN/kestrova.exe" "$WORK/bare.exe"
start_player "$WORK/bare.exe"

if wait_until 60 window_named "LoadDirectory"; then
  caption=$(xdotool getwindowname "$(xdotool search --name LoadDirectory | head -1)")
  case "$caption" in
    "  LoadDirectory "*.) pass "caption [$caption]" ;;
    *) fail "caption is [$caption]" ;;
  esac
else
  fail "no message window"
fi
if wait_until 60 player_ended; then pass "ended by itself"; else fail "still running"; fi
expect_trace "Error loading embedded file directory." "message text"
expect_trace "message countdown 0" "countdown reached zero"
tempdir=$(grep -P '\tstart\ttempdir ' "$KESTROVA_TRACE" | sed 's/.*tempdir //')
if [ -n "$tempdir" ] && [ ! -e "$(unix_path "$tempdir")" ]; then pass "empty working folder removed"; else fail "working folder [$tempdir] left behind"; fi
finish
