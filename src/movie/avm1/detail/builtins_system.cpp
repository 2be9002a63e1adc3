// The player's own objects that answer for the machine: Key, Mouse, Stage, System (capabilities,
// security, IME) and MovieClipLoader's listener side. The engine has no keyboard, pointer or
// loader behind them yet: they answer as a player with no key down, no pointer moves and nothing
// loading, so movies that only look at them run on.
#include "movie/avm1/detail/builtins_classes.h"

namespace kestrova::avm1::detail {

namespace {

// Small stubs shared by many entries below, so each answer stays fixed.
Value False(VmState&, Value, std::span<const Value>) { return Value::Bool(false); }
Value Zero(VmState&, Value, std::span<const Value>) { return Value::Number(0); }
Value Nothing(VmState&, Value, std::span<const Value>) { return Value(); }
// Mouse.show and Mouse.hide answer whether the pointer was shown before.
Value MouseShowHide(VmState&, Value, std::span<const Value>) { return Value::Number(1); }

// Makes a plain object and hangs it as a hidden property on `on`. This serves both for globals and
// for the sub-objects of System.
Object* NewGlobalObject(VmState& vm, std::string_view name, Object* on) {
    Object* o = vm.NewObject(vm.objectProto);
    vm.DefineHidden(on, name, Value::Obj(o));
    return o;
}

void InstallKey(VmState& vm) {
    Object* key = NewGlobalObject(vm, "Key", vm.global);
    // Gives Key the listener methods from MakeBroadcaster. Nothing in this file broadcasts to
    // those listeners.
    MakeBroadcaster(vm, key);
    const struct { const char* name; int code; } kCodes[] = {
        {"ALT", 18},    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35},    {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37},
        {"PGDN", 34},   {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},
        {"UP", 38}};
    // The key constants are hidden properties, so a for-in over Key does not list them.
    for (const auto& c : kCodes) vm.DefineHidden(key, c.name, Value::Number(c.code));
    // Every key query answers false or 0, to match a player with no key down.
    DefineMethod(vm, key, "isDown", False);
    DefineMethod(vm, key, "isToggled", False);
    DefineMethod(vm, key, "isAccessible", False);
    DefineMethod(vm, key, "getCode", Zero);
    DefineMethod(vm, key, "getAscii", Zero);
}

void InstallMouse(VmState& vm) {
    Object* mouse = NewGlobalObject(vm, "Mouse", vm.global);
    // Mouse gets listener methods too, but no event ever reaches them from here.
    MakeBroadcaster(vm, mouse);
    DefineMethod(vm, mouse, "show", MouseShowHide);
    DefineMethod(vm, mouse, "hide", MouseShowHide);
}

void InstallStage(VmState& vm) {
    Object* stage = NewGlobalObject(vm, "Stage", vm.global);
    MakeBroadcaster(vm, stage);
    // Fixed values, set once at install time. Nothing here updates them later.
    vm.DefineHidden(stage, "scaleMode", Value::Str(vm.Intern("showAll")));
    vm.DefineHidden(stage, "align", Value::Str(vm.Intern("")));
    vm.DefineHidden(stage, "showMenu", Value::Bool(true));
    vm.DefineHidden(stage, "displayState", Value::Str(vm.Intern("normal")));
}

void InstallSystem(VmState& vm) {
    Object* system = NewGlobalObject(vm, "System", vm.global);
    // Both flags are plain hidden values, and nothing reads them back.
    vm.DefineHidden(system, "useCodepage", Value::Bool(false));
    vm.DefineHidden(system, "exactSettings", Value::Bool(true));
    DefineMethod(vm, system, "showSettings", Nothing);
    DefineMethod(vm, system, "setClipboard", False);

    // IME hangs on System rather than on the global object, because `on` is `system`.
    Object* ime = NewGlobalObject(vm, "IME", system);
    MakeBroadcaster(vm, ime);
    DefineMethod(vm, ime, "getEnabled", False);
    DefineMethod(vm, ime, "setEnabled", False);

    // The security calls accept any arguments and do nothing.
    Object* security = NewGlobalObject(vm, "security", system);
    DefineMethod(vm, security, "allowDomain", Nothing);
    DefineMethod(vm, security, "allowInsecureDomain", Nothing);
    DefineMethod(vm, security, "loadPolicyFile", Nothing);

    // What a Windows projector reports about itself.
    Object* caps = NewGlobalObject(vm, "capabilities", system);
    // Each text is interned once and stored as a hidden string property of capabilities.
    const struct { const char* name; const char* text; } kTexts[] = {
        {"os", "Windows XP"},   {"language", "en"},     {"manufacturer", "Adobe Windows"},
        {"playerType", "StandAlone"}, {"version", "WIN 8,0,0,0"}, {"screenColor", "color"},
        {"cpuArchitecture", "x86"}};
    for (const auto& t : kTexts) vm.DefineHidden(caps, t.name, Value::Str(vm.Intern(t.text)));
    const struct { const char* name; bool value; } kFlags[] = {
        {"hasAudio", true},         {"hasMP3", true},           {"hasAudioEncoder", true},  {"hasVideoEncoder", true},
        {"hasEmbeddedVideo", true}, {"hasPrinting", true},      {"hasScreenBroadcast", false},
        {"hasScreenPlayback", false}, {"hasStreamingAudio", true}, {"hasStreamingVideo", true},
        {"hasAccessibility", true}, {"isDebugger", false},      {"localFileReadDisable", false},
        {"avHardwareDisable", false}, {"windowlessDisable", false}, {"hasIME", true}, {"hasTLS", true}};
    // The feature flags are fixed booleans, hidden from for-in like every other capability.
    for (const auto& f : kFlags) vm.DefineHidden(caps, f.name, Value::Bool(f.value));
    // The screen figures are constants and do not come from any real display.
    vm.DefineHidden(caps, "screenResolutionX", Value::Number(1024));
    vm.DefineHidden(caps, "screenResolutionY", Value::Number(768));
    vm.DefineHidden(caps, "screenDPI", Value::Number(72));
    vm.DefineHidden(caps, "pixelAspectRatio", Value::Number(1));
}

// new MovieClipLoader(): a broadcaster that listens to itself, so its own onLoad... methods run.
Value MovieClipLoaderCtor(VmState& vm, Value self, std::span<const Value>) {
    // Called without new, it returns undefined and sets nothing up.
    if (!vm.constructing || !self.IsObject()) return Value();
    vm.DefineHidden(self.object, "_listeners", Value::Obj(vm.NewArray()));
    // The array is read back through GetMember, and only an object result is used. Pushing `self`
    // makes broadcastMessage reach the loader's own handlers.
    const Value list = vm.GetMember(self.object, "_listeners");
    if (list.IsObject()) list.object->elements.push_back(self);
    return self;
}

void InstallMovieClipLoader(VmState& vm) {
    Object* ctor = vm.NewNative(MovieClipLoaderCtor);
    Object* proto = vm.NewObject(vm.objectProto);
    vm.DefineHidden(ctor, "prototype", Value::Obj(proto));
    vm.DefineHidden(proto, "constructor", Value::Obj(ctor));
    // Copies the listener functions from the global AsBroadcaster as it stands at install time. If
    // AsBroadcaster is missing or not an object, the prototype gets none of them, so it must be
    // installed before this runs.
    const Value broadcaster = vm.GetMember(vm.global, "AsBroadcaster");
    if (broadcaster.IsObject()) {
        for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
            vm.DefineHidden(proto, name, vm.GetMember(broadcaster.object, name));
    }
    // loadClip and unloadClip answer false and start nothing. getProgress returns undefined.
    DefineMethod(vm, proto, "loadClip", False);
    DefineMethod(vm, proto, "unloadClip", False);
    DefineMethod(vm, proto, "getProgress", Nothing);
    vm.DefineHidden(vm.global, "MovieClipLoader", Value::Obj(ctor));
}

}  // namespace

void InstallSystemBuiltins(VmState& vm) {
    // Each installer adds its own global and does not depend on the others.
    InstallKey(vm);
    InstallMouse(vm);
    InstallStage(vm);
    InstallSystem(vm);
    InstallMovieClipLoader(vm);
}

}  // namespace kestrova::avm1::detail
