#!/usr/bin/env bash
# The demo: packs the demo project onto the player stub and runs it under Wine. With no $DISPLAY it
# runs under a private Xvfb, saves a screenshot to build/demo.png and ends the player.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
interactive=1
[ -z "${DISPLAY:-}" ] && interactive=0
source scripts/wine-env.sh
source scripts/xvfb-env.sh

out=build/demo
mkdir -p "$out"
export KESTROVA_TRACE=$root/$out/trace.txt
rm -f "$KESTROVA_TRACE"

# The demo movie is written by our own SWF writer, then packed with the authoring tool.
if [ -x build/native/bin/kestrova-demo-movie ]; then
  build/native/bin/kestrova-demo-movie "$out/demo.swf"
fi
player=build/win32/bin/kestrova.exe
if [ -x build/native/bin/kestrova-pack ] && [ -f demo/demo.json ]; then
  build/native/bin/kestrova-pack build demo/demo.json -o "$out/KestrovaDemo.exe" || exit 1
  player=$out/KestrovaDemo.exe
else
  cp build/win32/bin/kestrova.exe "$out/KestrovaDemo.exe"
  player=$out/KestrovaDemo.exe
fi

wine "$player" &
pid=$!
if [ "$interactive" -eq 1 ]; then
  echo "demo: running $player (close its window to end)"
  wait "$pid"
else
  for _ in $(seq 1 100); do
    [ -n "$(xdotool search --name 'Kestrova' 2>/dev/null)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  sleep 2
  import -window root build/demo.png && echo "demo: screenshot saved to build/demo.png"
  # End the player the way a user closing its window would, so the stop sequence cleans up.
  wine taskkill /im "$(basename "$player")" >/dev/null 2>&1
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
fi
echo "demo: trace in $KESTROVA_TRACE"
# The movie engine on its own, headless: what the demo movie traces and sends to the player.
if [ -x build/native/bin/kestrova-movie ]; then
  echo "demo: the movie's trace output and commands (kestrova-movie trace):"
  build/native/bin/kestrova-movie trace "$out/demo.swf" --frames 24 2>&1 | sed 's/^/  /'
fi
