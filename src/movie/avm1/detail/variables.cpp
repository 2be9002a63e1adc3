// Variable names and target paths: "name", "/a/b:name", "_level0.a.b.name", "../a", "this",
// "_parent", "_root", "_global", and the scope chain that plain names search.
#include <cmath>

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

// The name must be longer than "_level", its prefix matches in any letter case whatever the SWF
// version, and every later character must be a digit: "_level12" gives 12, while "_level" and
// "_level1x" give false. The check against 100000 runs before each new digit is added, so the
// value stops growing long before it could overflow an int.
bool ParseLevelName(std::string_view name, int& level) {
    if (name.size() <= 6 || !NamesEqual(name.substr(0, 6), "_level", false)) return false;
    int v = 0;
    for (char c : name.substr(6)) {
        if (c < '0' || c > '9' || v > 100000) return false;
        v = v * 10 + (c - '0');
    }
    level = v;
    return true;
}

// Special names are tried first, and then each scope from innermost to outermost. *found is set to
// true at the start and cleared only when the whole chain misses, so a special name counts as
// found even when it yields undefined, such as "_parent" on a clip with no parent.
Value VmState::LookupName(String* name, bool* found) {
    const std::string_view text = name->text;
    const uint32_t hash = name->hash;
    if (found) *found = true;
    // Getters may run scripts that grow `frames`: the frame is looked up again after each call.
    const size_t frameIndex = frames.size() - 1;
    Frame& f = frames[frameIndex];
    const bool cs = CaseSensitive();
    // This test on the first character lets most names skip the special comparisons. Every special
    // name starts with one of these letters, and upper case is accepted because below SWF 7 the
    // comparison ignores case ("THIS").
    if (!text.empty() && (text[0] == '_' || text[0] == 't' || text[0] == 's' || text[0] == 'T' || text[0] == 'S')) {
        if (NamesEqual(text, "this", cs)) return f.thisValue;
        if (NamesEqual(text, "_global", cs)) return Value::Obj(global);
        IClip* clip = CurrentClip();
        if (NamesEqual(text, "_root", cs)) {
            IClip* root = clip ? clip->LevelRoot() : host.Level(0);
            return root ? Value::Obj(ClipObject(*root)) : Value();
        }
        if (NamesEqual(text, "_parent", cs)) {
            IClip* parent = clip ? clip->Parent() : nullptr;
            return parent ? Value::Obj(ClipObject(*parent)) : Value();
        }
        int level;
        if (ParseLevelName(text, level)) {
            Object* l = LevelObject(level);
            return l ? Value::Obj(l) : Value();
        }
        // "super" is only special in function frames. In a Block frame it falls through to the
        // scope chain like any other name.
        if (f.kind != FrameKind::Block && NamesEqual(text, "super", cs)) return SuperObject(f.callee, f.kind, f.thisValue);
    }
    for (Scope* s = frames[frameIndex].scope; s; s = s->parent) {
        // A Target scope reads the frame's current target each time, so a target change made by
        // SetTarget or tellTarget reaches plain lookups without rebuilding the chain.
        Object* o = s->scopeKind == ScopeKind::Target ? frames[frameIndex].target : s->object;
        if (!o) continue;
        // A local scope is searched only among its own properties by hash. Its activation object
        // has no prototype, and no getter can run here.
        if (s->scopeKind == ScopeKind::Local) {
            if (Property* p = o->props.Find(text, hash, cs)) return p->value;
            continue;
        }
        Value out;
        if (LookupMember(o, name, out)) return out;
        // If the member lookup started a throw or an abort, the search stops with undefined, and
        // *found is left true.
        if (Unwinding()) return Value();
    }
    if (found) *found = false;
    return Value();
}

// Assignment goes to the first scope that will take the name. A Local scope takes it only if it
// already owns the name, and a With scope only if LookupMember finds the name there. The first
// Target or Global scope takes it unconditionally. So "x = 1" inside a function with no local x
// lands on the target clip.
void VmState::AssignName(String* name, Value value) {
    const size_t frameIndex = frames.size() - 1;  // getters below may grow `frames`
    for (Scope* s = frames[frameIndex].scope; s; s = s->parent) {
        Object* o = s->scopeKind == ScopeKind::Target ? frames[frameIndex].target : s->object;
        if (!o) continue;
        switch (s->scopeKind) {
        case ScopeKind::Local:
            if (Property* p = FindOwn(o, name)) {
                p->value = value;
                return;
            }
            break;
        case ScopeKind::With: {
            Value ignored;
            if (LookupMember(o, name, ignored)) {
                SetMember(o, name, value);
                return;
            }
            break;
        }
        case ScopeKind::Target:
        case ScopeKind::Global: SetMember(o, name, value); return;
        }
    }
    // If the chain has no Target or Global scope, the value goes to _global.
    SetMember(global, name, value);
}

// The special segments always compare ignoring case. ".." and "_parent" need `at` to be backed by
// a clip. "_root" falls back to level 0 when it is not. Any other segment must be an object-valued
// member of `at`, or the result is null.
Object* VmState::ResolvePathSegment(Object* at, std::string_view seg) {
    if (seg == ".." || NamesEqual(seg, "_parent", false)) {
        IClip* parent = at && at->clip ? at->clip->Parent() : nullptr;
        return parent ? ClipObject(*parent) : nullptr;
    }
    if (NamesEqual(seg, "_root", false)) {
        IClip* root = at && at->clip ? at->clip->LevelRoot() : host.Level(0);
        return root ? ClipObject(*root) : nullptr;
    }
    if (NamesEqual(seg, "this", false)) return at;
    if (NamesEqual(seg, "_global", false)) return global;
    int level;
    if (ParseLevelName(seg, level)) return LevelObject(level);
    if (!at) return nullptr;
    Value out;
    if (!LookupMember(at, NewString(std::string(seg)), out) || !out.IsObject()) return nullptr;
    return out.object;
}

// The path starts at the current target, or at the level root when it begins with "/". It is split
// at '/', '.' and ':', and each segment is resolved from the previous one. For example, "/a/b"
// gives root, then root.a, then a.b, and "../x" gives the parent, then parent.x.
Object* VmState::ResolveTarget(std::string_view path) {
    Object* at = CurrentTarget();
    if (path.empty()) return at;
    size_t i = 0;
    if (path[0] == '/') {
        IClip* clip = at ? at->clip : nullptr;
        IClip* root = clip ? clip->LevelRoot() : host.Level(0);
        at = root ? ClipObject(*root) : nullptr;
        i = 1;
    }
    bool first = i == 0;
    int segments = 0;
    while (i < path.size()) {
        // The count of 256 segments bounds the work that any path string can cause.
        if (++segments > 256) return nullptr;
        std::string_view seg;
        // ".." is taken as a unit before the scan so that its dots are not read as two separators.
        if (path.compare(i, 2, "..") == 0) {
            seg = "..";
            i += 2;
        } else {
            size_t j = i;
            while (j < path.size() && path[j] != '/' && path[j] != '.' && path[j] != ':') ++j;
            seg = path.substr(i, j - i);
            i = j;
        }
        // One separator is consumed after each segment. Empty segments, as from "a//b" or a
        // trailing "/", are skipped without resolving anything.
        if (i < path.size()) ++i;  // the separator
        if (seg.empty()) continue;
        Object* next = ResolvePathSegment(at, seg);
        // Only the first segment of a path that does not start with "/" may name a variable, so
        // "obj.member" works for a local obj. LookupName reads the top frame, hence the check on
        // frames.
        if (!next && first && seg != ".." && !frames.empty()) {
            // A dot path may start with any variable in scope ("obj.member").
            const Value v = LookupName(NewString(std::string(seg)), nullptr);
            if (v.IsObject()) next = v.object;
        }
        first = false;
        at = next;
        if (!at) return nullptr;
    }
    return at;
}

// Splits "target:var" / "a.b.var" into the target part and the variable name. False for a plain
// name (no target part) or a slash path naming a clip.
static bool SplitVariablePath(std::string_view path, std::string_view& target, std::string_view& var, bool& wholeIsTarget) {
    // The last colon splits, so "/a:b:c" gives target "/a:b" and variable "c". A colon wins over
    // any slash or dot.
    wholeIsTarget = false;
    const size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) {
        target = path.substr(0, colon);
        var = path.substr(colon + 1);
        return true;
    }
    // A slash with no colon makes the whole text a clip path. An example is "/a/b".
    if (path.find('/') != std::string_view::npos) {
        wholeIsTarget = true;
        return true;
    }
    const size_t dot = path.rfind('.');
    // A dot counts only if it is neither the first nor the last character, so "a.b.c" gives target
    // "a.b" and variable "c", while ".x" and "x." stay plain names.
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < path.size()) {
        target = path.substr(0, dot);
        var = path.substr(dot + 1);
        return true;
    }
    return false;
}

Value VmState::GetVariable(String* name, bool* found) {
    const std::string_view path = name->text;
    std::string_view target, var;
    bool wholeIsTarget;
    if (!SplitVariablePath(path, target, var, wholeIsTarget)) return LookupName(name, found);
    // *found stays false whenever the target part does not resolve.
    if (found) *found = false;
    if (wholeIsTarget) {
        Object* o = ResolveTarget(path);
        if (found) *found = o != nullptr;
        return o ? Value::Obj(o) : Value();
    }
    Object* o = ResolveTarget(target);
    if (!o) return Value();
    Value out;
    const bool has = LookupMember(o, NewString(std::string(var)), out);
    if (found) *found = has;
    return out;
}

// An assignment whose target cannot be resolved is dropped without any report.
void VmState::SetVariable(String* name, Value value) {
    const std::string_view path = name->text;
    std::string_view target, var;
    bool wholeIsTarget;
    if (!SplitVariablePath(path, target, var, wholeIsTarget)) {
        AssignName(name, value);
        return;
    }
    if (wholeIsTarget) return;  // "/a/b" names a clip, not a variable
    Object* o = ResolveTarget(target);
    if (o) SetMember(o, NewString(std::string(var)), value);
}

void VmState::SetTargetObject(Object* target) { frames.back().target = target; }

// An empty path restores the target the frame started with.
void VmState::SetTargetPath(std::string_view path) {
    Frame& f = frames.back();
    if (path.empty()) {
        f.target = f.baseTarget;
        return;
    }
    // Relative paths start from the current target (a tellTarget inside a tellTarget nests).
    Object* t = ResolveTarget(path);
    // frames.back() is read again here rather than through f, because ResolveTarget can run
    // getters through LookupName that push frames and move the vector. A path that does not end on
    // a clip-backed object leaves the target null.
    frames.back().target = (t && t->clip) ? t : nullptr;
}

}  // namespace kestrova::avm1::detail
