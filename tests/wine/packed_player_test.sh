#!/usr/bin/env bash
# A packed window player reads its directory and settings; a second start of a single-instance player
# ends silently and leaves the first one running.
source "$(dirname "$0")/lib.sh"
echo "packed player"

printf 'FWS\x06\x15\x00\x00\x00\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x0c\x01\x00\x40\x00\x00\x00' > "$WORK/tiny.swf"
cat > "$WORK/project.json" <<JSON
{
  "stub": "$WIN32_BIN/kestrova.exe",
  "movie": "tiny.swf",
  "files": [{"path": "notes.txt", "kind": "TXT"}],
  "settings": {"Caption": "Kestrova Packed Test", "ProjectName": "Wine Test", "SingleInstance": 1,
               "ExitOnEscape": 1, "SizeMode": 1, "WidthPixels": 320, "HeightPixels": 200}
}
JSON
echo "some notes" > "$WORK/notes.txt"
"$NATIVE_BIN/kestrova-pack" build "$WORK/project.json" -o "$WORK/show.exe" >/dev/null 2>&1 || { fail "pack"; finish; exit 1; }

start_player "$WORK/show.exe"
first=$PLAYER_PID
if wait_until 60 window_named "Kestrova Packed Test"; then pass "window shown"; else fail "no window"; fi
expect_trace "ProjectName [Wine Test]" "settings decoded"
expect_trace "entry SWF $(stat -c %s "$WORK/tiny.swf") tiny.swf" "movie entry listed"
expect_trace "entry TXT 11 notes.txt" "file entry listed"

tempdir=$(unix_path "$(grep -P '\tstart\ttempdir ' "$KESTROVA_TRACE" | head -1 | sed 's/.*tempdir //')")
if [ -f "$tempdir/tiny.swf" ] && cmp -s "$tempdir/notes.txt" "$WORK/notes.txt"; then
  pass "packed files extracted into the working folder"
else
  fail "extracted files missing in [$tempdir]"
fi

# The second start: refused without a window or message, the first untouched.
wine "$WORK/show.exe" >/dev/null 2>&1 &
second=$!
if wait_until 60 bash -c "! kill -0 $second 2>/dev/null"; then pass "second start ended"; else fail "second start still runs"; kill $second; fi
expect_trace "refused: another instance runs" "second start refused"
if [ "$(xdotool search --name 'Kestrova Packed Test' | wc -l)" -eq 1 ] && kill -0 "$first" 2>/dev/null; then
  pass "first instance untouched"
else
  fail "window count or first instance changed"
fi
if grep -q 'LoadDirectory' "$KESTROVA_TRACE"; then fail "a message was shown"; else pass "no message"; fi

# Closing the window (the system's close message) ends the run through the stop sequence.
wine taskkill /im show.exe >/dev/null 2>&1
if wait_until 60 player_ended; then pass "closing ends the player"; else fail "player still running"; fi
expect_trace "stop sequence done" "stop sequence ran"
if wait_until 60 bash -c "[ ! -e '$tempdir' ]"; then pass "working folder removed"; else fail "working folder [$tempdir] left"; fi
finish
