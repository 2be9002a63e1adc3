#!/usr/bin/env bash
# The movie's variables across runs: an EVENT saves a set once, the "default" set is saved when the
# window closes, and the next run of the same project loads both back from the registry; a
# LOADVARIABLES file and the start variables reach the movie; a set that does not exist changes
# nothing and the player goes on.
source "$(dirname "$0")/lib.sh"
echo "saved variables"

project_key='HKCU\SOFTWARE\Brantholm\Kestrova\Variables\Wine Vars'
wine reg delete "$project_key" /f >/dev/null 2>&1

sets='{"kind": "VAR", "NAME": "default", "VARIABLES": ["level;1", "name;"]},
      {"kind": "VAR", "NAME": "prefs", "VARIABLES": ["volume;50", "muted;no"]}'
settings='"Caption": "Kestrova Variables", "ProjectName": "Wine Vars", "Bordered": 1'

# reported WORD: what the movie last sent with that fscommand, as the command trace shows it.
reported() { grep -P "\tcommand\t\[$1\] \[" "$KESTROVA_TRACE" | tail -1 | sed "s/.*\[$1\] \[\(.*\)\] -> .*/\1/"; }
# registry_value KEY NAME: the data of a REG_SZ value as "wine reg query" shows it.
registry_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}

# 1. The movie sets its variables; the event at frame 5 saves "prefs" once however often the movie
#    loops; closing the window saves "default".
PROJECT_EXTRA="\"records\": [$sets,
  {\"kind\": \"EVENT\", \"NAME\": \"save\", \"EVENTFRAME\": 5, \"EVENTTYPE\": \"Save Variables\", \"OBJECT\": \"prefs\"}]" \
  make_player vars_save "$settings" --fps 12 --frames 12 --set 1:volume=80 --set 1:level=3 \
  --report 10:LOOPED:volume || fail "pack"
: > "$KESTROVA_TRACE"
start_player "$WORK/vars_save.exe"
if wait_until 60 bash -c "[ \$(grep -c '\[LOOPED\]' '$KESTROVA_TRACE') -ge 3 ]"; then
  pass "the movie looped three times"
else
  fail "the movie did not loop"
fi
fired=$(grep -cP '\tevent\tframe \d+: REGSAVE \[prefs\]' "$KESTROVA_TRACE")
if [ "$fired" = 1 ]; then pass "the frame 5 event fired once"; else fail "the event fired $fired times"; fi
wine taskkill /im vars_save.exe >/dev/null 2>&1
expect_run_ended "closing the window"
prefs_key=$(grep -oP 'saved set "prefs" \(2 variables\) to \KHKEY_CURRENT_USER\\.*' "$KESTROVA_TRACE" | head -1)
default_key=$(grep -oP 'saved set "default" \(2 variables\) to \KHKEY_CURRENT_USER\\.*' "$KESTROVA_TRACE" | head -1)
if [ -n "$prefs_key" ] && [ -n "$default_key" ]; then pass "both sets saved"; else fail "sets not saved"; fi
case "$prefs_key" in
  'HKEY_CURRENT_USER\SOFTWARE\Brantholm\Kestrova\Variables\Wine Vars\'*'\prefs') pass "under the player's key" ;;
  *) fail "saved under [$prefs_key]" ;;
esac
if [ "$(registry_value "$prefs_key" volume)" = 80 ] && [ "$(registry_value "$prefs_key" muted)" = no ]; then
  pass "the registry holds volume 80 and the default muted no"
else
  fail "registry: $(wine reg query "$prefs_key" 2>&1 | tr -d '\r')"
fi
if [ "$(registry_value "$default_key" level)" = 3 ]; then pass "the default set was saved at the end"; else fail "default set: $(wine reg query "$default_key" 2>&1 | tr -d '\r')"; fi

# 2. The next run of the same project: "default" comes back at the start, "prefs" on REGLOAD; a
#    LOADVARIABLES file and the start variables reach the movie; a missing set or file changes nothing.
printf 'greeting=hello+world%%21&\r\nname=Wine\r\n' > "$WORK/vars.txt"
PROJECT_EXTRA="\"records\": [$sets, {\"kind\": \"FILE\", \"NAME\": \"vars\", \"file\": \"vars.txt\"}]" \
  make_player vars_load "$settings" --fps 12 --frames 30 --report 1:LEVEL:level --report 1:VOLUME:volume \
  --command 2:REGLOAD:prefs --report 3:LOADED:volume --command 4:LOADVARIABLES:vars --report 5:GREETING:greeting \
  --report 5:NAME:name --report 5:TEMP:_level0.kvTempDir --command 6:REGLOAD:missing \
  --command 6:LOADVARIABLES:no-such-file.txt --report 7:ALIVE:volume --command 8:QUIT: || fail "pack"
: > "$KESTROVA_TRACE"
start_player "$WORK/vars_load.exe"
wait_until 60 trace_has "host started"
expect_run_ended "QUIT"
if [ "$(reported LEVEL)" = 3 ]; then pass "default loaded at the start"; else fail "level is [$(reported LEVEL)]"; fi
if [ "$(reported VOLUME)" = "" ] && [ "$(reported LOADED)" = 80 ]; then
  pass "prefs loaded by REGLOAD"
else
  fail "volume before/after REGLOAD: [$(reported VOLUME)] [$(reported LOADED)]"
fi
if [ "$(reported GREETING)" = "hello world!" ] && [ "$(reported NAME)" = Wine ]; then
  pass "LOADVARIABLES joined the lines and decoded the values"
else
  fail "LOADVARIABLES gave [$(reported GREETING)] [$(reported NAME)]"
fi
temp=$(reported TEMP)
if [ -n "$temp" ] && [ "$(unix_path "$temp")" = "$(traced_tempdir)" ]; then
  pass "the start variable kvTempDir names the working folder"
else
  fail "kvTempDir is [$temp]"
fi
expect_trace 'no variable set "missing" to load' "a missing set does nothing"
expect_trace 'no variables file to read at no-such-file.txt' "a missing file does nothing"
if [ "$(reported ALIVE)" = 80 ]; then pass "the player goes on after a missing set and file"; else fail "no report after them"; fi
wine reg delete "$project_key" /f >/dev/null 2>&1
finish
