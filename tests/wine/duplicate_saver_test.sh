#!/usr/bin/env bash
# A second screen saver instance is refused on Windows 95 (emulated by Wine per program) and allowed on
# Windows XP, where a saver never takes the single-instance test.
source "$(dirname "$0")/lib.sh"
echo "duplicate screen saver"

printf 'FWS\x06\x15\x00\x00\x00\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x0c\x01\x00\x40\x00\x00\x00' > "$WORK/tiny.swf"
cat > "$WORK/saver.json" <<JSON
{"stub": "$WIN32_BIN/kestrova.exe", "movie": "tiny.swf",
 "settings": {"Caption": "Kestrova Saver Test", "IsScreenSaver": 1, "SingleInstance": 1}}
JSON
"$NATIVE_BIN/kestrova-pack" build "$WORK/saver.json" -o "$WORK/ksaver95.exe" >/dev/null 2>&1 || { fail "pack"; finish; exit 1; }
cp "$WORK/ksaver95.exe" "$WORK/ksaverxp.exe"
wine reg add 'HKCU\Software\Wine\AppDefaults\ksaver95.exe' /v Version /d win95 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\AppDefaults\ksaverxp.exe' /v Version /d winxp /f >/dev/null 2>&1

run_twice() {   # EXE: starts it, then a second copy with /s; prints whether the second one was refused
  local exe=$1
  : > "$KESTROVA_TRACE"
  start_player "$WORK/$exe"
  wait_until 60 trace_has "host started" || { echo "first did not start"; return; }
  wine "$WORK/$exe" /s >/dev/null 2>&1 &
  local second=$!
  if wait_until 20 trace_has "refused: screen saver runs already"; then echo refused; else echo allowed; fi
  wine taskkill /im "$exe" >/dev/null 2>&1
  wait_until 60 player_ended
  kill "$second" 2>/dev/null
  wait_until 30 bash -c "! kill -0 $second 2>/dev/null"
}

r95=$(run_twice ksaver95.exe)
[ "$r95" = refused ] && pass "Windows 95: second saver refused" || fail "Windows 95: $r95"
rxp=$(run_twice ksaverxp.exe)
[ "$rxp" = allowed ] && pass "Windows XP: second saver allowed" || fail "Windows XP: $rxp"
wine reg delete 'HKCU\Software\Wine\AppDefaults\ksaver95.exe' /f >/dev/null 2>&1
wine reg delete 'HKCU\Software\Wine\AppDefaults\ksaverxp.exe' /f >/dev/null 2>&1
finish
