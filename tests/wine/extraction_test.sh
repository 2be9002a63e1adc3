#!/usr/bin/env bash
# A packed player extracts its files (a compressed movie, a file in a subfolder), has inflate.exe
# expand the movie, installs and registers a plug-in through Register.exe, and at the end deletes its
# files and has QXUNINST.EXE remove the working folder. The same package named *.scr (a window player
# that extracts straight into the temporary folder) deletes its files but never hands that folder over.
source "$(dirname "$0")/lib.sh"
echo "extraction and clean-up"

probe=$WIN32_BIN/register_probe.dll   # built with tools_helper_programs_tests: its registration leaves a marker
[ -f "$probe" ] || { fail "missing $probe (build tools_helper_programs_tests)"; finish; exit 1; }

printf 'FWS\x06\x15\x00\x00\x00\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x0c\x01\x00\x40\x00\x00\x00' > "$WORK/tiny.swf"
head -c 300000 /dev/urandom >> "$WORK/tiny.swf"
mkdir -p "$WORK/docs"
echo "the manual" > "$WORK/docs/manual.txt"
cp "$probe" "$WORK/probe.dll"
cat > "$WORK/project.json" <<JSON
{
  "stub": "$WIN32_BIN/kestrova.exe",
  "helpers": "$WIN32_BIN",
  "movie": {"path": "tiny.swf", "compressed": true},
  "files": [{"path": "docs/manual.txt", "subfolder": "docs"}],
  "settings": {"Caption": "Kestrova Extraction Test", "UseSubfolders": 1,
               "SizeMode": 1, "WidthPixels": 320, "HeightPixels": 200},
  "records": [{"kind": "PLUGIN", "NAME": "probe.dll", "COMMAND": "PROBE", "file": "probe.dll"}]
}
JSON
"$NATIVE_BIN/kestrova-pack" build "$WORK/project.json" -o "$WORK/show.exe" >"$WORK/pack.out" 2>&1 ||
  { cat "$WORK/pack.out"; fail "pack"; finish; exit 1; }

trace_value() { grep -P "\tstart\t$1 " "$KESTROVA_TRACE" | head -1 | sed "s/.*\t$1 //"; }

start_player "$WORK/show.exe"
if wait_until 60 window_named "Kestrova Extraction Test"; then pass "window shown"; else fail "no window"; fi
tempdir=$(unix_path "$(trace_value tempdir)")
shared=$(unix_path "$(trace_value shareddir)")

if cmp -s "$tempdir/tiny.swf" "$WORK/tiny.swf"; then pass "compressed movie expanded"; else fail "tiny.swf not expanded in [$tempdir]"; fi
if [ ! -e "$tempdir/tiny.swf\$" ]; then pass "compressed file deleted"; else fail "tiny.swf\$ left"; fi
if grep -qP 'inflate .*tiny\.swf\$ exit 0' "$KESTROVA_TRACE"; then pass "inflate.exe ended well"; else fail "inflate.exe failed"; fi
if grep -qP 'register .*probe\.dll\+ exit 0' "$KESTROVA_TRACE"; then pass "Register.exe ended well"; else fail "Register.exe failed"; fi
if cmp -s "$tempdir/docs/manual.txt" "$WORK/docs/manual.txt"; then pass "file in its subfolder"; else fail "docs/manual.txt missing"; fi
if [ -f "$shared/probe.dll" ] && [ ! -e "$tempdir/probe.dll" ]; then pass "plug-in moved to [$shared]"; else fail "plug-in not installed"; fi
if [ "$(cat "$shared/probe.dll.marker" 2>/dev/null)" = registered ]; then pass "plug-in registered"; else fail "no registration marker"; fi
expect_trace "movie C:" "main movie resolved"
expect_trace "rate 12 frames 1" "movie header read"

wine taskkill /im show.exe >/dev/null 2>&1
if wait_until 60 player_ended; then pass "closing ends the player"; else fail "player still running"; fi
if wait_until 60 bash -c "[ ! -e '$tempdir' ]"; then pass "working folder removed by the uninstall program"; else fail "[$tempdir] left"; fi
windir=$(unix_path 'C:\windows')
if [ -f "$windir/QXUNINST.EXE" ]; then pass "uninstall program written into the Windows folder"; else fail "no QXUNINST.EXE in [$windir]"; fi
rm -f "$shared/probe.dll" "$shared/probe.dll.marker"

# The same package as show.scr: the working folder is the temporary folder itself.
: > "$KESTROVA_TRACE"
cp "$WORK/show.exe" "$WORK/show.scr"
start_player "$WORK/show.scr"
if wait_until 60 window_named "Kestrova Extraction Test"; then pass "scr window shown"; else fail "no scr window"; fi
wintemp=$(unix_path "$(trace_value tempdir)")
if [ -f "$wintemp/tiny.swf" ]; then pass "scr extracts into the temporary folder"; else fail "tiny.swf not in [$wintemp]"; fi
wine taskkill /im show.scr >/dev/null 2>&1
if wait_until 60 player_ended; then pass "scr player ended"; else fail "scr player still running"; fi
expect_trace "working folder is the temporary folder itself: kept" "temporary folder never handed to the uninstall program"
if [ -d "$wintemp" ] && [ ! -e "$wintemp/tiny.swf" ] && [ ! -e "$wintemp/docs" ]; then
  pass "extracted files and their subfolder deleted, temporary folder kept"
else
  fail "temporary folder [$wintemp] state wrong"
fi
rm -f "$shared/probe.dll" "$shared/probe.dll.marker"
finish
