// MovieClip methods: each forwards to the clip behind `this` and does nothing once it is gone.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

// Non-objects and objects without a clip give null, which turns every method below into a no-op
// returning undefined.
IClip* ThisClip(Value self) { return self.IsObject() ? self.object->clip : nullptr; }

void GotoArg(VmState& vm, IClip& clip, Value frame, bool play) {
    // A string frame is first tried as a number, and only a failure makes it a label. So "5" goes
    // to frame 5 while "intro" goes to that label.
    if (frame.IsString()) {
        const double n = StringToNumber(frame.string->text, 7);
        if (std::isnan(n)) {
            clip.GotoLabel(frame.string->text, play);
            return;
        }
        frame = Value::Number(n);
    }
    const double n = vm.ToNumber(frame);
    // A non-string that converts to NaN does nothing.
    if (std::isnan(n)) return;
    // The frame is floored and clamped to [1, 4294967295]: 3.9 goes to 3, and both 0 and -5 go to
    // 1.
    clip.GotoFrame(static_cast<uint32_t>(std::clamp(std::floor(n), 1.0, 4294967295.0)), play);
}

Value Play(VmState&, Value self, std::span<const Value>) {
    if (IClip* c = ThisClip(self)) c->Play();
    return Value();
}
Value Stop(VmState&, Value self, std::span<const Value>) {
    if (IClip* c = ThisClip(self)) c->Stop();
    return Value();
}
Value NextFrame(VmState&, Value self, std::span<const Value>) {
    if (IClip* c = ThisClip(self)) c->NextFrame();
    return Value();
}
Value PrevFrame(VmState&, Value self, std::span<const Value>) {
    if (IClip* c = ThisClip(self)) c->PrevFrame();
    return Value();
}
Value GotoAndPlay(VmState& vm, Value self, std::span<const Value> args) {
    if (IClip* c = ThisClip(self)) GotoArg(vm, *c, Arg(args, 0), true);
    return Value();
}
Value GotoAndStop(VmState& vm, Value self, std::span<const Value> args) {
    if (IClip* c = ThisClip(self)) GotoArg(vm, *c, Arg(args, 0), false);
    return Value();
}
Value BytesLoaded(VmState&, Value self, std::span<const Value>) {
    IClip* c = ThisClip(self);
    return c ? Value::Number(c->BytesLoaded()) : Value();
}
Value BytesTotal(VmState&, Value self, std::span<const Value>) {
    IClip* c = ThisClip(self);
    return c ? Value::Number(c->BytesTotal()) : Value();
}
Value Duplicate(VmState& vm, Value self, std::span<const Value> args) {
    IClip* c = ThisClip(self);
    if (!c) return Value();
    // The arguments are (name, depth). A NaN depth becomes 0, and others are clamped to ±1e9 so
    // the int cast stays in range.
    const double depth = vm.ToNumber(Arg(args, 1));
    IClip* copy = c->Duplicate(vm.ToString(Arg(args, 0))->text,
                               std::isnan(depth) ? 0 : static_cast<int>(std::clamp(depth, -1e9, 1e9)));
    // Undefined when the clip made no copy; otherwise the copy's script object.
    return copy ? Value::Obj(vm.ClipObject(*copy)) : Value();
}
Value Remove(VmState&, Value self, std::span<const Value>) {
    if (IClip* c = ThisClip(self)) c->Remove();
    return Value();
}
Value ClipToString(VmState& vm, Value self, std::span<const Value>) {
    IClip* c = ThisClip(self);
    // A `this` without a clip answers the empty string.
    return Value::Str(c ? vm.NewString(DotPath(*c)) : vm.Intern(""));
}

}  // namespace

void InstallClipBuiltins(VmState& vm) {
    // The MovieClip constructor returns `this` unchanged; the methods live on vm.clipProto.
    Object* ctor = vm.NewNative([](VmState&, Value self, std::span<const Value>) { return self; });
    vm.DefineHidden(ctor, "prototype", Value::Obj(vm.clipProto));
    vm.DefineHidden(vm.clipProto, "constructor", Value::Obj(ctor));
    vm.DefineHidden(vm.global, "MovieClip", Value::Obj(ctor));
    Object* p = vm.clipProto;
    DefineMethod(vm, p, "play", Play);
    DefineMethod(vm, p, "stop", Stop);
    DefineMethod(vm, p, "nextFrame", NextFrame);
    DefineMethod(vm, p, "prevFrame", PrevFrame);
    DefineMethod(vm, p, "gotoAndPlay", GotoAndPlay);
    DefineMethod(vm, p, "gotoAndStop", GotoAndStop);
    DefineMethod(vm, p, "getBytesLoaded", BytesLoaded);
    DefineMethod(vm, p, "getBytesTotal", BytesTotal);
    DefineMethod(vm, p, "duplicateMovieClip", Duplicate);
    DefineMethod(vm, p, "removeMovieClip", Remove);
    DefineMethod(vm, p, "toString", ClipToString);
}

}  // namespace kestrova::avm1::detail
