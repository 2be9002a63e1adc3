// AsBroadcaster: objects that keep a list of listeners and send them messages. Key, Mouse, Stage
// and Selection are broadcasters too.
#include "movie/avm1/detail/builtins_classes.h"

namespace kestrova::avm1::detail {

namespace {

// _listeners is read each time, so a broadcaster whose _listeners is missing or not an array
// behaves as having no list.
Object* Listeners(VmState& vm, Value self) {
    if (!self.IsObject()) return nullptr;
    const Value list = vm.GetMember(self.object, "_listeners");
    return list.IsObject() && list.object->kind == ObjectKind::Array ? list.object : nullptr;
}

// Only the first loosely equal entry is removed, and false means nothing matched.
bool RemoveFirst(VmState& vm, Object* list, Value listener) {
    auto& e = list->elements;
    for (size_t i = 0; i < e.size(); ++i) {
        if (vm.LooseEquals(e[i], listener)) {  // null finds undefined too
            e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// A listener added twice is listed once, at the end.
Value AddListener(VmState& vm, Value self, std::span<const Value> args) {
    // With [a, b], addListener(a) gives [b, a]. True is returned even when `this` has no list, in
    // which case nothing is stored.
    Object* list = Listeners(vm, self);
    if (!list) return Value::Bool(true);
    RemoveFirst(vm, list, Arg(args, 0));
    list->elements.push_back(Arg(args, 0));
    return Value::Bool(true);
}

Value RemoveListener(VmState& vm, Value self, std::span<const Value> args) {
    Object* list = Listeners(vm, self);
    // True only when an entry was actually removed.
    return Value::Bool(list && RemoveFirst(vm, list, Arg(args, 0)));
}

// Calls the named method of every listener listed when the broadcast began.
Value BroadcastMessage(VmState& vm, Value self, std::span<const Value> args) {
    Object* list = Listeners(vm, self);
    if (!list || args.empty()) return Value();
    String* name = vm.ToString(args[0]);
    // Converting the name can raise, so the broadcast stops before calling anyone.
    if (vm.Unwinding()) return Value();
    // The list is copied, so listeners that a handler adds or removes take effect only on the next
    // broadcast.
    const std::vector<Value> listeners = list->elements;
    const size_t roots = vm.tempRoots.size();
    // The copied listeners and the name go onto vm.tempRoots for the loop. They are trimmed back
    // to the earlier size after it, on the normal and the break path alike.
    vm.tempRoots.insert(vm.tempRoots.end(), listeners.begin(), listeners.end());
    vm.tempRoots.push_back(Value::Str(name));
    for (const Value& listener : listeners) {
        const Value method = vm.GetMemberOf(listener, name);
        if (vm.Unwinding()) break;
        // Listeners without a function under that name are skipped. The arguments after the name
        // are passed on.
        if (method.IsObject() && method.object->IsFunction()) vm.Call(method, listener, args.subspan(1));
        if (vm.Unwinding()) break;
    }
    vm.tempRoots.resize(roots);
    // True when there was at least one listener, whether or not any had the method.
    return Value::Bool(!listeners.empty());
}

Value Initialize(VmState& vm, Value, std::span<const Value> args) {
    if (Arg(args, 0).IsObject()) MakeBroadcaster(vm, args[0].object);
    return Value();
}

Value BroadcasterCtor(VmState&, Value self, std::span<const Value>) { return self; }

}  // namespace

void MakeBroadcaster(VmState& vm, Object* target) {
    // The methods are copied from the global AsBroadcaster now, so InstallBroadcasterBuiltins must
    // run first. Without it, the target still gets an empty _listeners array but no methods.
    const Value ctor = vm.GetMember(vm.global, "AsBroadcaster");
    vm.DefineHidden(target, "_listeners", Value::Obj(vm.NewArray()));
    if (!ctor.IsObject()) return;
    for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
        vm.DefineHidden(target, name, vm.GetMember(ctor.object, name));
    }
}

void InstallBroadcasterBuiltins(VmState& vm) {
    Object* ctor = vm.NewNative(BroadcasterCtor);
    Object* proto = vm.NewObject(vm.objectProto);
    vm.DefineHidden(ctor, "prototype", Value::Obj(proto));
    vm.DefineHidden(proto, "constructor", Value::Obj(ctor));
    DefineMethod(vm, ctor, "initialize", Initialize);
    DefineMethod(vm, ctor, "addListener", AddListener);
    DefineMethod(vm, ctor, "removeListener", RemoveListener);
    DefineMethod(vm, ctor, "broadcastMessage", BroadcastMessage);
    vm.DefineHidden(vm.global, "AsBroadcaster", Value::Obj(ctor));
}

}  // namespace kestrova::avm1::detail
