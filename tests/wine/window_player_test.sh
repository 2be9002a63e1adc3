#!/usr/bin/env bash
# The window player: a packed movie plays in a window placed, sized and coloured as the settings say,
# keeps its frame rate, and every way out (Escape, the system close command, closing the window)
# ends the run through the stop sequence with nothing left in the working folder.
source "$(dirname "$0")/lib.sh"
echo "window player"

read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# field NAME TEXT: the value after "NAME " in a probe answer.
field() { sed -n "s/.*\b$1 \([^ ]*\).*/\1/p" <<<"$2"; }
# percent_place ROOM PERCENT: the nearest whole pixel, halves to even, as the player rounds.
percent_place() { awk -v room="$1" -v percent="$2" 'BEGIN { printf "%.0f", room * percent / 100 }'; }

# colour_at PNG X Y: "#RRGGBB" of one pixel of a screenshot.
colour_at() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
# shows_colour PNG COLOUR: the window found last by window_geometry shows that colour somewhere.
shows_colour() { convert "$1" -crop "${WIDTH}x$HEIGHT+$X+$Y" -format %c histogram:info:- | grep -q "$2"; }
# window_geometry CAPTION: X, Y, WIDTH and HEIGHT of the window's X window (its client area).
window_geometry() { eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name "$1" | head -1)")"; }

start_run() {   # NAME: a fresh trace, then the packed player in the background
  : > "$KESTROVA_TRACE"
  start_player "$WORK/$1.exe"
}

# 1. Bordered, 640 x 480 at a quarter across and three quarters down, in a colour of its own.
make_player bordered '"Caption": "Kestrova Bordered", "Bordered": 1, "SizeMode": 1, "WidthPixels": 640,
  "HeightPixels": 480, "PosXPercent": 25, "PosYPercent": 75, "BackColor": 1122867, "ExitOnEscape": 1' \
  --fps 30 --size 550x400 --frames 60 --background 336699 || fail "pack"
start_run bordered
if wait_until 60 window_named "Kestrova Bordered"; then pass "bordered window with its caption"; else fail "no bordered window"; fi
wait_until 30 trace_has "frames per second"
answer=$(probe "Kestrova Bordered")
outer=$(field outer "$answer"); IFS=, read -r left top right bottom <<<"$outer"
if [ "$(field client "$answer")" = 640x480 ] && [ "$(field visible "$answer")" = 1 ]; then
  pass "client area 640x480, visible"
else
  fail "window is [$answer]"
fi
want_left=$(percent_place $((screen_w - (right - left))) 25)
want_top=$(percent_place $((screen_h - (bottom - top))) 75)
if [ "$left" = "$want_left" ] && [ "$top" = "$want_top" ]; then
  pass "placed at $left,$top: 25% and 75% of the room the screen leaves"
else
  fail "placed at $left,$top, expected $want_left,$want_top"
fi
# The client area is the X window (no window manager): check the colour near its corner, away
# from the moving square.
xwin=$(xdotool search --name "Kestrova Bordered" | head -1)
window_geometry "Kestrova Bordered"
import -window root "$WORK/bordered.png"
colour=$(colour_at "$WORK/bordered.png" $((X + 10)) $((Y + 10)))
if [ "$colour" = "#332211" ]; then pass "BackColor 0x112233 shown as red 0x33, green 0x22, blue 0x11"; else fail "colour is $colour"; fi
if shows_colour "$WORK/bordered.png" '#E07A2F'; then
  pass "the movie's square is drawn"
else
  fail "no square in the window"
fi
expect_trace "movie	first frame drawn" "first frame drawn"
if trace_has "icon"; then fail "window icon: $(grep icon "$KESTROVA_TRACE")"; else pass "window icon taken from the executable"; fi
fps=$(grep -P '\tframes per second ' "$KESTROVA_TRACE" | tail -1 | awk '{ print $6 }')
echo "  info: last second drew $fps frames of a 30 fps movie"
xdotool windowfocus --sync "$xwin" 2>/dev/null
xdotool key Escape
if wait_until 30 trace_has "key 27 shift 0: exit key"; then pass "Escape is an exit key"; else fail "Escape not seen"; fi
expect_run_ended "Escape"

# 2. Borderless, at the top right, without exit keys: Escape does nothing, Alt+F4 (the system close
# command) ends the run.
make_player borderless '"Caption": "Kestrova Borderless", "Bordered": 0, "SizeMode": 1, "WidthPixels": 320,
  "HeightPixels": 200, "PosXPercent": 100, "PosYPercent": 0, "ExitOnEscape": 0' --fps 12 --size 320x200 || fail "pack"
start_run borderless
if wait_until 60 window_named "Kestrova Borderless"; then pass "borderless window"; else fail "no borderless window"; fi
wait_until 30 trace_has "host started"
xwin=$(xdotool search --name "Kestrova Borderless" | head -1)
window_geometry "Kestrova Borderless"
if [ "$X,$Y,$WIDTH,$HEIGHT" = "$((screen_w - 320)),0,320,200" ]; then
  pass "320x200 with its right edge on the screen's right edge"
else
  fail "borderless window at $X,$Y size ${WIDTH}x$HEIGHT"
fi
xdotool windowfocus --sync "$xwin" 2>/dev/null
xdotool key Escape
if wait_until 30 trace_has "key 27 shift 0"; then pass "Escape reached the window"; else fail "Escape not seen"; fi
if ! trace_has "exit key" && ! player_ended; then pass "Escape does not quit without ExitOnEscape"; else fail "Escape quit"; fi
xdotool key alt+F4
expect_run_ended "the system close command"

# 3. Minimized and on top from the start; closed like a user closes a window.
make_player minimized '"Caption": "Kestrova Minimized", "Bordered": 1, "StartMinimized": 1, "AlwaysOnTop": 1' \
  --fps 12 || fail "pack"
start_run minimized
wait_until 60 trace_has "host started"
answer=$(probe "Kestrova Minimized")
if [ "$(field iconic "$answer")" = 1 ]; then pass "StartMinimized: minimized"; else fail "not minimized: [$answer]"; fi
if [ "$(field topmost "$answer")" = 1 ]; then pass "AlwaysOnTop: topmost"; else fail "not on top: [$answer]"; fi
wine taskkill /im minimized.exe >/dev/null 2>&1
expect_run_ended "closing the window"

# 4. Hidden from the start: the window exists and plays, unseen.
make_player hidden '"Caption": "Kestrova Hidden", "StartHidden": 1' --fps 12 || fail "pack"
start_run hidden
wait_until 60 trace_has "host started"
answer=$(probe "Kestrova Hidden")
if [ "$(field found "$answer")" = 1 ] && [ "$(field visible "$answer")" = 0 ]; then
  pass "StartHidden: window made, not visible"
else
  fail "hidden window is [$answer]"
fi
wine taskkill /im hidden.exe >/dev/null 2>&1
expect_run_ended "closing a hidden window"

# 5. The movie drives the player: "DEBUG" shows a box titled with the caption and the movie waits
# for it; "QUIT" then ends the run.
make_player commands '"Caption": "Kestrova Commands", "Bordered": 1' --fps 12 \
  --command "2:DEBUG:hello from the movie" --command 4:QUIT: || fail "pack"
start_run commands
if wait_until 60 bash -c "[ \$(xdotool search --name 'Kestrova Commands' | wc -l) -ge 2 ]"; then
  pass "DEBUG shows a message box"
else
  fail "no message box"
fi
expect_trace "message box [Kestrova Commands" "the box is titled with the caption"
if ! trace_has "stop	quit"; then pass "the movie waits while the box is open"; else fail "QUIT ran before the box closed"; fi
box=$(xdotool search --name 'Kestrova Commands' | while read -r w; do
  [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/WIDTH=//p')" != 640 ] && echo "$w"; done | tail -1)
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
if wait_until 60 trace_has "stop	quit"; then pass "QUIT after the box closed"; else fail "no QUIT"; fi
expect_run_ended "QUIT"

# 6. A transparent movie: the second control instance, drawn over a snapshot of what lay under the
# window (the bare Xvfb root is black), without its own background colour.
make_player transparent '"Caption": "Kestrova Transparent", "Bordered": 0, "Transparent": 1, "SizeMode": 1,
  "WidthPixels": 320, "HeightPixels": 240, "PosXPercent": 0, "PosYPercent": 0' \
  --fps 12 --size 320x240 --background 336699 || fail "pack"
start_run transparent
wait_until 60 trace_has "host started"
expect_trace "control sw(1)" "transparent movie in sw(1)"
wait_until 30 trace_has "frames per second"
window_geometry "Kestrova Transparent"
import -window root "$WORK/transparent.png"
colour=$(colour_at "$WORK/transparent.png" $((X + 5)) $((Y + 5)))
if [ "$colour" = "#000000" ]; then pass "what lay under the window shows through"; else fail "corner colour is $colour"; fi
if shows_colour "$WORK/transparent.png" '#E07A2F'; then
  pass "the transparent movie's square is drawn"
else
  fail "no square over the desktop"
fi
wine taskkill /im transparent.exe >/dev/null 2>&1
expect_run_ended "closing a transparent window"
finish
