#!/usr/bin/env bash
# Sourced by scripts that show windows: with no $DISPLAY, start a private Xvfb and stop it on exit.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    KESTROVA_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
  trap 'kill $KESTROVA_XVFB_PID 2>/dev/null; wineserver -k 2>/dev/null' EXIT
fi
