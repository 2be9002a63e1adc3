// Member access: own properties, prototype chains, getters and setters, array elements and the
// clip properties (_x, _name, child clips ...).
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "base/text.h"
#include "movie/avm1/detail/text_utf8.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

// Every prototype walk below stops after this many links; a lookup that reaches the cap treats the
// name as absent.
constexpr int kMaxProtoDepth = 256;           // __proto__ can be made circular

// Position i must name ClipProperty i, because ClipPropertyIndex returns the array position and
// ClipPropertyGet/Set cast it straight back to the enum.
const char* const kClipPropertyNames[] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible", "_width", "_height",
    "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url", "_highquality", "_focusrect",
    "_soundbuftime", "_quality", "_xmouse", "_ymouse"};

}  // namespace

// Returns the ClipProperty index of a clip property name, or -1. Matching ignores case whatever
// the movie version, so "_X" gives the same index as "_x".
int VmState::ClipPropertyIndex(std::string_view name) {
    // Every name in the table starts with '_' and has at least two characters, so other names skip
    // the scan.
    if (name.size() < 2 || name[0] != '_') return -1;
    for (int i = 0; i < static_cast<int>(ClipProperty::Count); ++i)
        if (NamesEqual(name, kClipPropertyNames[i], false)) return i;
    return -1;
}

// Text properties come from the clip or the host as new strings. _focusrect and _soundbuftime give
// fixed numbers. Everything else in range is the clip's numeric value.
Value VmState::ClipPropertyGet(IClip& clip, int index) {
    const auto p = static_cast<ClipProperty>(index);
    switch (p) {
    case ClipProperty::Target: return Value::Str(NewString(SlashPath(clip)));
    case ClipProperty::Name: return Value::Str(NewString(clip.Name()));
    case ClipProperty::DropTarget: return Value::Str(NewString(clip.DropTarget()));
    case ClipProperty::Url: return Value::Str(NewString(clip.Url()));
    case ClipProperty::Quality: return Value::Str(NewString(host.Quality()));
    case ClipProperty::HighQuality: {
        const std::string q = host.Quality();
        // "BEST" reads as 2 and "LOW" as 0. Any other host quality, such as "HIGH", reads as 1,
        // which matches the mapping ClipPropertySet uses.
        return Value::Number(q == "BEST" ? 2 : q == "LOW" ? 0 : 1);
    }
    case ClipProperty::FocusRect: return Value::Number(1);
    case ClipProperty::SoundBufTime: return Value::Number(5);
    case ClipProperty::Visible: {
        const bool visible = clip.GetProperty(p) != 0;
        // SWF 5 and later movies see _visible as a boolean, while earlier ones see 0 or 1.
        return version >= 5 ? Value::Bool(visible) : Value::Number(visible ? 1 : 0);
    }
    default:
        // An index outside the enum yields undefined and is never passed to the clip.
        if (index < 0 || index >= static_cast<int>(ClipProperty::Count)) return Value();
        return Value::Number(clip.GetProperty(p));
    }
}

// Numeric properties go to the clip as ToNumber gives them, with no clamping here.
void VmState::ClipPropertySet(IClip& clip, int index, Value v) {
    const auto p = static_cast<ClipProperty>(index);
    switch (p) {
    case ClipProperty::X: case ClipProperty::Y: case ClipProperty::XScale: case ClipProperty::YScale:
    case ClipProperty::Alpha: case ClipProperty::Width: case ClipProperty::Height: case ClipProperty::Rotation:
        clip.SetProperty(p, ToNumber(v));
        return;
    case ClipProperty::Visible: clip.SetProperty(p, ToBoolean(v) ? 1 : 0); return;
    case ClipProperty::Name: clip.SetName(ToString(v)->text); return;
    case ClipProperty::Quality: host.SetQuality(ToString(v)->text); return;
    case ClipProperty::HighQuality: {
        const double d = ToNumber(v);
        // A value of 2 or more means BEST, 1 up to just under 2 means HIGH, and anything else
        // means LOW. NaN also lands on LOW because both comparisons are false. For example, 1.5
        // sets HIGH, which reads back as 1.
        host.SetQuality(d >= 2 ? "BEST" : d >= 1 ? "HIGH" : "LOW");
        return;
    }
    default: return;  // read-only or not kept (_focusrect, _soundbuftime)
    }
}

// Returns null when the host has no clip at that level.
Object* VmState::LevelObject(int level) {
    IClip* clip = host.Level(level);
    return clip ? ClipObject(*clip) : nullptr;
}

// A miss gives undefined, because every miss path in LookupMember sets out to an empty Value.
Value VmState::GetMember(Object* obj, String* name) {
    Value out;
    LookupMember(obj, name, out);
    return out;
}

// Resolution order: array elements and length, then string-wrapper length, then __proto__, then
// the own table of each link in the prototype chain. Clip properties, _parent, _root, _levelN and
// child clips are tried only at the first link, after that object's own table. The return value
// tells whether the name was found.
bool VmState::LookupMember(Object* obj, String* name, Value& out) {
    const std::string_view text = name->text;
    const bool cs = CaseSensitive();
    // Special names that are not stored as members.
    if (obj->kind == ObjectKind::Array) {
        uint32_t index;
        if (ParseArrayIndex(text, index)) {
            // An index past the end falls through to the named tables. For example, "5" on a
            // 3-element array can still be found as an ordinary property.
            if (index < obj->elements.size()) { out = obj->elements[index]; return true; }
        } else if (NamesEqual(text, "length", cs)) {
            out = Value::Number(static_cast<double>(obj->elements.size()));
            return true;
        }
    } else if (obj->kind == ObjectKind::String && NamesEqual(text, "length", cs) && obj->primitive.IsString()) {
        // Counts UTF-16 units in SWF 6 and later, and bytes before that.
        out = Value::Number(static_cast<double>(UnitLength(obj->primitive.string->text, version >= 6)));
        return true;
    }
    if (NamesEqual(text, "__proto__", cs)) {
        out = obj->proto ? Value::Obj(obj->proto) : Value();
        return obj->proto != nullptr;
    }

    Object* at = obj;
    for (int depth = 0; at && depth < kMaxProtoDepth; ++depth, at = at->proto) {
        if (Property* p = at->props.Find(text, name->hash, cs)) {
            // A hidden property ends the search as absent. The walk does not go on to a visible
            // property of the same name further up the chain.
            if (HiddenFromVersion(p->flags, version)) {
                out = Value();
                return false;
            }
            // The getter runs with the original object as this, not the prototype that holds it,
            // so an inherited addProperty getter sees the instance.
            out = p->getter ? Call(Value::Obj(p->getter), Value::Obj(obj), {}) : p->value;
            return true;
        }
        // Because this runs after props.Find on the same link, an own property beats a clip
        // property or a child clip of the same name.
        if (at == obj && obj->kind == ObjectKind::Clip && obj->clip) {
            IClip& clip = *obj->clip;
            if (!text.empty() && text[0] == '_') {
                const int index = ClipPropertyIndex(text);
                if (index >= 0) {
                    out = ClipPropertyGet(clip, index);
                    return true;
                }
                // _parent, _root and _levelN match without regard to case in every version.
                if (NamesEqual(text, "_parent", false)) {
                    IClip* parent = clip.Parent();
                    out = parent ? Value::Obj(ClipObject(*parent)) : Value();
                    return parent != nullptr;
                }
                if (NamesEqual(text, "_root", false)) {
                    IClip* root = clip.LevelRoot();
                    out = root ? Value::Obj(ClipObject(*root)) : Value();
                    return root != nullptr;
                }
                int level;
                if (ParseLevelName(text, level)) {
                    Object* l = LevelObject(level);
                    out = l ? Value::Obj(l) : Value();
                    return l != nullptr;
                }
            }
            // Child names follow the version's case rule. They are also tried for underscore names
            // that matched nothing above.
            if (IClip* child = clip.ChildByName(text, cs)) {
                out = Value::Obj(ClipObject(*child));
                return true;
            }
        }
    }
    // The chain ended or the depth cap was reached.
    out = Value();
    return false;
}

// Primitives use the shared prototypes rather than a wrapper object, so a getter found there
// receives the prototype as this. Types other than object, string, number and boolean give
// undefined.
Value VmState::GetMemberOf(Value target, String* name) {
    switch (target.type) {
    case Type::Object: return GetMember(target.object, name);
    case Type::String:
        if (NamesEqual(name->text, "length", CaseSensitive()))
            return Value::Number(static_cast<double>(UnitLength(target.string->text, version >= 6)));
        return GetMember(stringProto, name);
    case Type::Number: return GetMember(numberProto, name);
    case Type::Boolean: return GetMember(booleanProto, name);
    default: return Value();
    }
}

// Truncates, or pads with undefined values. NaN and negative lengths are ignored, and lengths
// above kMaxDenseElements clamp to it. For example, 2.7 becomes 2 through the size_t conversion.
// Only growth is charged.
void VmState::SetArrayLength(Object* arr, double length) {
    if (std::isnan(length) || length < 0) return;
    const size_t wanted = static_cast<size_t>(std::min<double>(length, kMaxDenseElements));
    if (wanted > arr->elements.size()) Charge(wanted - arr->elements.size(), wanted - arr->elements.size());
    arr->elements.resize(wanted);
}

// Assignment order: array index or length, then __proto__, then clip properties, then the own
// table, then an inherited setter, and finally a new own property.
void VmState::SetMember(Object* obj, String* name, Value value) {
    const std::string_view text = name->text;
    const bool cs = CaseSensitive();
    if (obj->kind == ObjectKind::Array) {
        uint32_t index;
        if (ParseArrayIndex(text, index)) {
            if (index < obj->elements.size()) {
                obj->elements[index] = value;
                return;
            }
            // Growth is allowed only below kMaxDenseElements and at most 65535 past the end. A
            // 3-element array written at index 10 gets undefined values at 3 to 9. Farther indices
            // fall through and are stored as named properties, where LookupMember still finds
            // them.
            if (index < kMaxDenseElements && index < obj->elements.size() + 65536) {
                Charge(index + 1 - obj->elements.size(), index + 1 - obj->elements.size());
                obj->elements.resize(index + 1);
                obj->elements[index] = value;
                return;
            }
        } else if (NamesEqual(text, "length", cs)) {
            SetArrayLength(obj, ToNumber(value));
            return;
        }
    }
    if (NamesEqual(text, "__proto__", cs)) {
        // A non-object value clears the link and ends the chain at this object.
        obj->proto = value.IsObject() ? value.object : nullptr;
        return;
    }
    // Only names in the clip property table go to the clip. Others such as "_foo", "_parent" or
    // "_root" continue and become ordinary properties.
    if (obj->kind == ObjectKind::Clip && obj->clip && !text.empty() && text[0] == '_') {
        const int index = ClipPropertyIndex(text);
        if (index >= 0) {
            ClipPropertySet(*obj->clip, index, value);
            return;
        }
    }
    if (Property* own = obj->props.Find(text, name->hash, cs)) {
        if (HiddenFromVersion(own->flags, version)) {
            // Assigning to a member hidden from this movie replaces it with a visible one.
            own->flags &= static_cast<uint16_t>(~kVersionFlags);
            own->getter = own->setter = nullptr;
            own->value = value;
            return;
        }
        // The setter gets obj as this. Without a setter, a getter-only or kReadOnly property
        // ignores the assignment silently.
        if (own->setter) {
            const Value arg[1] = {value};
            Call(Value::Obj(own->setter), Value::Obj(obj), arg);
        } else if (!own->getter && !(own->flags & kReadOnly)) {
            own->value = value;
        }
        return;
    }
    // An inherited property with a setter (addProperty on a prototype) takes the assignment.
    Object* at = obj->proto;
    // Only the first link that holds the name matters. A plain inherited value breaks out, so the
    // new own property shadows it.
    for (int depth = 0; at && depth < kMaxProtoDepth; ++depth, at = at->proto) {
        if (Property* p = at->props.Find(text, name->hash, cs)) {
            if (p->setter && !HiddenFromVersion(p->flags, version)) {
                const Value arg[1] = {value};
                Call(Value::Obj(p->setter), Value::Obj(obj), arg);
                return;
            }
            if (p->getter) return;  // read-only property
            break;
        }
    }
    // Insert's precondition holds because the own lookup above, with the same case rule, found
    // nothing.
    obj->props.Insert(name).value = value;
}

void VmState::SetMemberOf(Value target, String* name, Value value) {
    // Only object targets keep an assignment.
    if (target.IsObject()) SetMember(target.object, name, value);
    // Assignments to members of primitives go to a temporary wrapper: nothing to keep.
}

bool VmState::DeleteMember(Object* obj, String* name) {
    if (obj->kind == ObjectKind::Array) {
        uint32_t index;
        if (ParseArrayIndex(name->text, index) && index < obj->elements.size()) {
            // The element becomes undefined but the length does not shrink.
            obj->elements[index] = Value();
            return true;
        }
    }
    Property* p = FindOwn(obj, name);
    // kDontDelete properties and absent names report false. Remove repeats the lookup to tombstone
    // the entry.
    if (!p || (p->flags & kDontDelete)) return false;
    return obj->props.Remove(name->text, name->hash, CaseSensitive());
}

bool VmState::HasOwn(Object* obj, String* name) {
    if (obj->kind == ObjectKind::Array) {
        uint32_t index;
        // For index-shaped names on an array, only elements answer.
        if (ParseArrayIndex(name->text, index)) return index < obj->elements.size();
    }
    return FindOwn(obj, name) != nullptr;
}

// Reuses an existing own entry or adds one. The flags are replaced wholesale, so kDontEnum is the
// only one left set.
void VmState::DefineHidden(Object* obj, std::string_view name, Value value) {
    String* s = Intern(name);
    Property* p = FindOwn(obj, s);
    if (!p) p = &obj->props.Insert(s);
    p->value = value;
    p->flags = kDontEnum;
}

// Array indices come first, then own enumerable properties in insertion order, then each
// prototype's. The first occurrence of a name wins, with case folded when the movie ignores case,
// so an own name hides a prototype's.
std::vector<String*> VmState::EnumerableNames(Object* obj) {
    std::vector<String*> names;
    std::unordered_set<std::string> seen;
    const bool cs = CaseSensitive();
    auto add = [&](String* s) {
        std::string key = cs ? s->text : kestrova::ToLower(s->text);
        if (seen.insert(std::move(key)).second) names.push_back(s);
    };
    // Insertion order per object, own members first; the caller pushes them so the newest pops first.
    Charge(obj->elements.size() + obj->props.LiveCount());
    Object* at = obj;
    // The 100000-name cap is checked per link and per array index, not inside the props loop.
    for (int depth = 0; at && depth < kMaxProtoDepth && names.size() < 100000; ++depth, at = at->proto) {
        if (at->kind == ObjectKind::Array)
            for (size_t i = 0; i < at->elements.size() && names.size() < 100000; ++i)
                add(NewString(std::to_string(i)));
        for (auto& p : at->props.Entries())
            if (!p.deleted && !(p.flags & kDontEnum)) add(p.name);
    }
    return names;
}

// The comparison starts at obj's prototype, not obj itself. The result is true when a link is
// ctor's prototype or a link's interfaces array lists ctor. A ctor whose prototype is not an
// object gives false.
bool VmState::InstanceOf(Object* obj, Object* ctor) {
    const Value protoValue = GetMember(ctor, "prototype");
    if (!protoValue.IsObject()) return false;
    Object* at = obj->proto;
    for (int depth = 0; at && depth < kMaxProtoDepth; ++depth, at = at->proto) {
        if (at == protoValue.object) return true;
        if (at->interfaces)
            for (auto& i : at->interfaces->elements)
                if (i.IsObject() && i.object == ctor) return true;
    }
    return false;
}

}  // namespace kestrova::avm1::detail
