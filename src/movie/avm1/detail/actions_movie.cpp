// Actions about the movie around the script: targets and clip properties, duplicating and removing
// clips, dragging, URLs, trace output, time and random numbers.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/action_run.h"

namespace kestrova::avm1::detail {

namespace {

// Clamping to ±1e9 keeps the value inside the int range, so the static_cast<int> in CloneSprite is
// defined for huge or infinite depths.
constexpr double kMaxCloneDepth = 1e9;  // depths beyond this are clamped before the int cast
constexpr int kDragRectangleValues = 4;  // StartDrag's constraint: left, top, right, bottom

// A clip given as a clip object or as a target path.
Object* ClipOperand(VmState& vm, Value v) {
    // An object that has a clip is used directly. Anything else is converted to text and resolved
    // as a target path, which may give null.
    return v.IsObject() && v.object->clip ? v.object : vm.ResolveTarget(vm.ToString(v)->text);
}

// NaN fails both comparisons and is rejected, as are negative values and values at or above Count.
// A fraction such as 2.7 passes and the int cast later truncates it to 2.
bool IsPropertyIndex(double index) { return index >= 0 && index < static_cast<double>(ClipProperty::Count); }

}  // namespace

// Operands are popped in the reverse of their push order. Each case pops all of its operands even
// when the target doesn't resolve, so the stack stays balanced.
void RunMovieAction(ActionRun& a) {
    VmState& vm = a.vm;
    switch (a.code) {
    case ActionCode::SetTarget: {
        std::string_view path;
        a.payload.Str(path);
        vm.SetTargetPath(path);
        break;
    }
    case ActionCode::SetTarget2: {
        const Value v = vm.Pop();
        // Only a clip-kind object is set directly. Any other value, including a non-clip object,
        // is turned into text and treated as a path.
        if (v.IsObject() && v.object->kind == ObjectKind::Clip) vm.SetTargetObject(v.object);
        else vm.SetTargetPath(vm.ToString(v)->text);
        break;
    }
    case ActionCode::GetProperty: {
        const double index = vm.ToNumber(vm.Pop());
        // The index was pushed last, so it comes off before the path.
        String* path = vm.ToString(vm.Pop());
        Object* t = vm.ResolveTarget(path->text);
        if (t && t->clip && IsPropertyIndex(index))
            vm.Push(vm.ClipPropertyGet(*t->clip, static_cast<int>(index)));
        else
            vm.Push(Value());
        break;
    }
    case ActionCode::SetProperty: {
        const Value v = vm.Pop();
        const double index = vm.ToNumber(vm.Pop());
        String* path = vm.ToString(vm.Pop());
        Object* t = vm.ResolveTarget(path->text);
        if (t && t->clip && IsPropertyIndex(index)) vm.ClipPropertySet(*t->clip, static_cast<int>(index), v);
        break;
    }
    case ActionCode::CloneSprite: {
        const double depth = vm.ToNumber(vm.Pop());
        String* name = vm.ToString(vm.Pop());
        Object* s = ClipOperand(vm, vm.Pop());
        if (s && s->clip)
            s->clip->Duplicate(name->text, std::isnan(depth) ? 0 : static_cast<int>(std::clamp(depth, -kMaxCloneDepth, kMaxCloneDepth)));
        break;
    }
    case ActionCode::RemoveSprite: {
        Object* t = ClipOperand(vm, vm.Pop());
        if (t && t->clip) {
            IClip* clip = t->clip;
            clip->Remove();  // may destroy the clip: its slot detaches t
        }
        break;
    }
    case ActionCode::StartDrag:  // dragging is the display side's; the operands are consumed
        vm.Pop();
        vm.Pop();
        // The first two pops are the lock flag and the target. The third is the constrain flag,
        // and only when it is true do the four rectangle values follow on the stack.
        if (vm.ToBoolean(vm.Pop()))
            for (int i = 0; i < kDragRectangleValues; ++i) vm.Pop();
        break;
    case ActionCode::EndDrag: break;
    case ActionCode::TargetPath: {
        const Value v = vm.Pop();
        if (v.IsObject() && v.object->clip) vm.Push(Value::Str(vm.NewString(DotPath(*v.object->clip))));
        else vm.Push(Value());
        break;
    }
    case ActionCode::GetUrl: {
        std::string_view url, target;
        a.payload.Str(url);
        a.payload.Str(target);
        GetUrlRequest r;
        r.url = std::string(url);
        r.target = std::string(target);
        vm.host.GetUrl(r);
        break;
    }
    case ActionCode::GetUrl2: {
        uint8_t flags = 0;
        a.payload.U8(flags);
        String* target = vm.ToString(vm.Pop());
        String* url = vm.ToString(vm.Pop());
        GetUrlRequest r;
        r.url = url->text;
        r.target = target->text;
        // The low two bits hold the send method. Bit 0x40 marks the target as a clip, and bit 0x80
        // asks for variables to be loaded.
        r.method = flags & 3;
        r.targetIsClip = (flags & 0x40) != 0;
        r.loadVariables = (flags & 0x80) != 0;
        vm.host.GetUrl(r);
        break;
    }
    case ActionCode::Trace: {  // undefined prints as "undefined" in every version
        const Value v = vm.Pop();
        vm.host.Trace(v.IsUndefined() ? std::string_view("undefined") : std::string_view(vm.ToString(v)->text));
        break;
    }
    case ActionCode::RandomNumber: {
        const double max = vm.ToNumber(vm.Pop());
        // NaN, or a maximum below 1, gives 0 and draws no random number. Otherwise the maximum is
        // floored: 5.7 becomes 5, and the result is floor(r * 5) for the generator's value r.
        const double m = (std::isnan(max) || max < 1) ? 0 : std::floor(max);
        vm.Push(Value::Number(m == 0 ? 0 : std::floor(vm.NextRandom() * m)));
        break;
    }
    case ActionCode::GetTime: vm.Push(Value::Number(vm.host.MovieTimeMs())); break;
    default: break;
    }
}

}  // namespace kestrova::avm1::detail
