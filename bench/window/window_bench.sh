#!/usr/bin/env bash
# The window player under Wine, against its own goals:
# - frame pacing: frames drawn per second of a 12, 30 and 60 fps movie over a run of some seconds,
#   from the player's once-a-second trace lines, as a ratio of the movie's rate;
# - start: process start to the first frame drawn, against a bare Win32 program that opens a window
#   of the same size (paired runs, the same Wine, the same way of watching for the first frame).
# Needs build/win32 (kestrova.exe, bare-window.exe) and build/native (kestrova-pack, kestrova-test-movie).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/wine-env.sh"
source "$root/scripts/xvfb-env.sh"
wine_start_services
win32=$root/build/win32/bin
native=$root/build/native/bin
seconds=${PACING_SECONDS:-10}
pairs=${START_PAIRS:-7}
work=$(mktemp -d /tmp/kestrova-window-bench.XXXXXX)
# Replaces the trap of xvfb-env.sh, so it ends a display started for this run too.
trap 'rm -rf "$work"; [ -n "${KESTROVA_XVFB_PID:-}" ] && { wineserver -k 2>/dev/null; kill "$KESTROVA_XVFB_PID" 2>/dev/null; }' EXIT
for tool in "$win32/kestrova.exe" "$win32/bare-window.exe" "$native/kestrova-pack" "$native/kestrova-test-movie"; do
  [ -x "$tool" ] || { echo "window bench: $tool is missing (build the win32 and native trees)"; exit 1; }
done

pack() {   # NAME FPS: a 640x480 movie at that rate in a bordered 640x480 window
  "$native/kestrova-test-movie" "$work/$1.swf" --fps "$2" --frames 240 --size 640x480 || return 1
  cat > "$work/$1.json" <<JSON
{"stub": "$win32/kestrova.exe", "movie": "$1.swf",
 "settings": {"ProjectId": "0B4E6C2A-1D3F-4A5B-8C7D-9E0F1A2B3C4D", "Caption": "Window Bench $1",
              "Bordered": 1, "SizeMode": 1, "WidthPixels": 640, "HeightPixels": 480}}
JSON
  "$native/kestrova-pack" build "$work/$1.json" -o "$work/$1.exe" >/dev/null 2>&1
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# wait_for_line FILE TEXT LIMIT_MS: polls until the file holds the text; prints the time it took.
wait_for_line() {
  local start; start=$(now_ms)
  while ! grep -qF "$2" "$1" 2>/dev/null; do
    [ $(( $(now_ms) - start )) -gt "$3" ] && return 1
    sleep 0.002
  done
}

stop_player() {   # EXE PID: the user's way out, so the stop sequence cleans up
  wine taskkill /im "$1" >/dev/null 2>&1
  for _ in $(seq 1 200); do kill -0 "$2" 2>/dev/null || return 0; sleep 0.05; done
  kill "$2" 2>/dev/null
}

echo "frame pacing (${seconds} s each):"
for fps in 12 30 60; do
  pack "pace$fps" "$fps" || { echo "  pack failed"; exit 1; }
  export KESTROVA_TRACE=$work/pace$fps.txt
  wine "$work/pace$fps.exe" >/dev/null 2>&1 &
  pid=$!
  wait_for_line "$KESTROVA_TRACE" "first frame drawn" 60000 || { echo "  $fps fps: no frame"; stop_player "pace$fps.exe" $pid; continue; }
  sleep "$seconds"
  cp "$KESTROVA_TRACE" "$work/pace$fps.measured"   # the seconds before the player is asked to end
  stop_player "pace$fps.exe" $pid
  # Every full second after the first: frames drawn over the milliseconds they took.
  grep -P '\tframes per second ' "$work/pace$fps.measured" | tail -n +2 |
    awk -v rate="$fps" '{ frames += $6; ms += $8 } END {
      if (ms == 0) { print "  " rate " fps: no seconds measured"; exit }
      drawn = frames * 1000 / ms
      printf "  %2d fps movie: %.2f frames drawn a second over %.1f s, ratio %.3f (goal: within 0.02 of 1)\n", rate, drawn, ms / 1000, drawn / rate }'
done

echo "start to first frame (${pairs} paired runs, median):"
pack start 30 || exit 1
player_times=() bare_times=()
for i in $(seq 1 "$pairs"); do
  export KESTROVA_TRACE=$work/start$i.txt
  t0=$(now_ms)
  wine "$work/start.exe" >/dev/null 2>&1 &
  pid=$!
  if wait_for_line "$KESTROVA_TRACE" "first frame drawn" 60000; then player_times+=($(( $(now_ms) - t0 ))); fi
  stop_player start.exe $pid
  marker=$work/bare$i.txt
  windows_marker=$(winepath -w "$marker" 2>/dev/null)
  t0=$(now_ms)
  wine "$win32/bare-window.exe" 640 480 "$windows_marker" >/dev/null 2>&1 &
  pid=$!
  if wait_for_line "$marker" "first frame drawn" 60000; then bare_times+=($(( $(now_ms) - t0 ))); fi
  wait $pid 2>/dev/null
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
p=$(median "${player_times[@]}"); b=$(median "${bare_times[@]}")
echo "  player: ${player_times[*]} ms; bare window: ${bare_times[*]} ms"
awk -v p="$p" -v b="$b" 'BEGIN { printf "  median %d ms against %d ms: ratio %.2f (goal: at most 1.5)\n", p, b, p / b }'
