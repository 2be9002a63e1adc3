// The global object and the built-in classes that are not big enough for a file of their own:
// Object, Function, Boolean, Number and the global functions.
#include <cmath>
#include <cfloat>

#include "movie/avm1/detail/builtins_classes.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

// Wraps the native function in a function object and installs it as a hidden property. It returns
// that object so callers can hang more members on it.
Object* DefineMethod(VmState& vm, Object* on, std::string_view name, NativeFn fn) {
    Object* f = vm.NewNative(fn);
    vm.DefineHidden(on, name, Value::Obj(f));
    return f;
}

// Links the constructor and prototype in both directions and publishes the constructor on the
// global object under name. The global object and proto must already exist.
static Object* DefineClass(VmState& vm, std::string_view name, NativeFn ctor, Object* proto) {
    Object* c = vm.NewNative(ctor);
    vm.DefineHidden(c, "prototype", Value::Obj(proto));
    vm.DefineHidden(proto, "constructor", Value::Obj(c));
    vm.DefineHidden(vm.global, name, Value::Obj(c));
    return c;
}

// Primitive this values give null, so the methods below treat them as having no object.
static Object* ThisObject(Value v) { return v.IsObject() ? v.object : nullptr; }

// ---- Object ----
static Value ObjectCtor(VmState& vm, Value self, std::span<const Value> args) {
    // An object argument is returned as it is, and any other non-nullish value is boxed. With no
    // argument, or a nullish one, new returns the freshly made self.
    const Value a = Arg(args, 0);
    if (a.IsObject()) return a;
    if (!a.IsNullish()) return Value::Obj(vm.ToObject(a));
    if (vm.constructing) return self;
    return Value::Obj(vm.NewObject(nullptr));  // Object() called plainly: an object with no prototype
}
static Value ObjectToString(VmState& vm, Value self, std::span<const Value>) {
    Object* o = ThisObject(self);
    if (o && o->IsFunction()) return Value::Str(vm.Intern("[type Function]"));
    return Value::Str(vm.Intern("[object Object]"));
}
static Value ObjectValueOf(VmState& vm, Value self, std::span<const Value>) {
    Object* o = ThisObject(self);
    // Boxed numbers, booleans and strings give back their primitive. Anything else returns this
    // unchanged.
    if (o && (o->kind == ObjectKind::Number || o->kind == ObjectKind::Boolean || o->kind == ObjectKind::String))
        return o->primitive;
    return self;
}
static Value ObjectHasOwn(VmState& vm, Value self, std::span<const Value> args) {
    Object* o = ThisObject(self);
    return Value::Bool(o && vm.HasOwn(o, vm.ToString(Arg(args, 0))));
}
static Value ObjectIsEnumerable(VmState& vm, Value self, std::span<const Value> args) {
    Object* o = ThisObject(self);
    if (!o) return Value::Bool(false);
    Property* p = vm.FindOwn(o, vm.ToString(Arg(args, 0)));
    return Value::Bool(p && !(p->flags & kDontEnum));
}
static Value ObjectIsPrototypeOf(VmState& vm, Value self, std::span<const Value> args) {
    Object* o = ThisObject(self);
    const Value v = Arg(args, 0);
    if (!o || !v.IsObject()) return Value::Bool(false);
    Object* at = v.object->proto;
    // Starts at the argument's own prototype, so an object is never its own prototype. The walk
    // stops after 256 links and reports false for any longer chain.
    for (int i = 0; at && i < 256; ++i, at = at->proto)
        if (at == o) return Value::Bool(true);
    return Value::Bool(false);
}
static Value ObjectAddProperty(VmState& vm, Value self, std::span<const Value> args) {
    Object* o = ThisObject(self);
    const Value getter = Arg(args, 1), setter = Arg(args, 2);
    String* name = vm.ToString(Arg(args, 0));
    // The name must be non-empty and the getter must be a function. A setter that is not a
    // function is stored as null.
    if (!o || name->text.empty() || !getter.IsObject() || !getter.object->IsFunction()) return Value::Bool(false);
    Property* p = vm.FindOwn(o, name);
    if (!p) p = &o->props.Insert(name);
    p->getter = getter.object;
    p->setter = setter.IsObject() && setter.object->IsFunction() ? setter.object : nullptr;
    // The stored value is cleared so that reads go through the getter.
    p->value = Value();
    return Value::Bool(true);
}
// Installed as both watch and unwatch: it registers nothing and reports false.
static Value ObjectWatchNoop(VmState&, Value, std::span<const Value>) { return Value::Bool(false); }
// Reports success without recording the class.
static Value ObjectRegisterClass(VmState&, Value, std::span<const Value>) { return Value::Bool(true); }

// ---- Function ----
static Value FunctionCall(VmState& vm, Value self, std::span<const Value> args) {
    const Value thisArg = args.empty() ? Value() : args[0];
    // The first argument becomes this and the rest are passed on. With no arguments, this is
    // undefined and the call has no arguments.
    return vm.Call(self, thisArg, args.empty() ? args : args.subspan(1));
}
static Value FunctionApply(VmState& vm, Value self, std::span<const Value> args) {
    const Value list = Arg(args, 1);
    std::vector<Value> callArgs;
    // Only an actual Array spreads into arguments. Any other second argument calls with none.
    if (list.IsObject() && list.object->kind == ObjectKind::Array) callArgs = list.object->elements;
    return vm.Call(self, Arg(args, 0), callArgs);
}
static Value FunctionCtor(VmState& vm, Value self, std::span<const Value>) { return self; }

// ---- Boolean ----
static Value BooleanCtor(VmState& vm, Value self, std::span<const Value> args) {
    // With no argument the value is false. A plain call returns the primitive, while new turns
    // self into a Boolean box holding it.
    const Value b = Value::Bool(!args.empty() && vm.ToBoolean(args[0]));
    if (!vm.constructing || !self.IsObject()) return b;
    self.object->kind = ObjectKind::Boolean;
    self.object->primitive = b;
    return self;
}
static Value PrimitiveOf(Value self) {
    if (self.IsObject() && (self.object->kind == ObjectKind::Boolean || self.object->kind == ObjectKind::Number ||
                            self.object->kind == ObjectKind::String))
        return self.object->primitive;
    return self;
}
static Value BooleanToString(VmState& vm, Value self, std::span<const Value>) {
    const Value p = PrimitiveOf(self);
    // Any this that is not a boolean, after unboxing, prints as "false".
    return Value::Str(vm.Intern(p.type == Type::Boolean && p.boolean ? "true" : "false"));
}
static Value BooleanValueOf(VmState& vm, Value self, std::span<const Value>) {
    const Value p = PrimitiveOf(self);
    return Value::Bool(p.type == Type::Boolean && p.boolean);
}

// ---- Number ----
static Value NumberCtor(VmState& vm, Value self, std::span<const Value> args) {
    // With no argument the value is 0. As with Boolean, only a constructed call boxes the value
    // into self.
    const Value n = Value::Number(args.empty() ? 0 : vm.ToNumber(args[0]));
    if (!vm.constructing || !self.IsObject()) return n;
    self.object->kind = ObjectKind::Number;
    self.object->primitive = n;
    return self;
}
static Value NumberToStringMethod(VmState& vm, Value self, std::span<const Value> args) {
    const Value p = PrimitiveOf(self);
    const double d = p.IsNumber() ? p.number : NAN;
    const Value r = Arg(args, 0);
    // An undefined radix means base 10. Any other radix is converted with ToInt32 and passed
    // through.
    const int radix = r.IsUndefined() ? 10 : ToInt32(vm.ToNumber(r));
    return Value::Str(vm.NewString(NumberToStringRadix(d, radix)));
}
static Value NumberValueOf(VmState& vm, Value self, std::span<const Value>) {
    const Value p = PrimitiveOf(self);
    // Any this that is not a number, after unboxing, gives NaN.
    return p.IsNumber() ? p : Value::Number(NAN);
}

// Every prototype and the global object are created before DefineClass runs, because DefineClass
// writes into them. objectProto comes first since the others inherit from it. The Install* calls
// at the end build on these objects.
void VmState::InstallBuiltins() {
    objectProto = NewObject(nullptr);
    functionProto = NewObject(objectProto);
    global = NewObject(nullptr);  // _global inherits nothing, not even Object.prototype
    arrayProto = NewObject(objectProto);
    stringProto = NewObject(objectProto);
    numberProto = NewObject(objectProto);
    booleanProto = NewObject(objectProto);
    clipProto = NewObject(objectProto);
    dateProto = NewObject(objectProto);

    // The Object constructor is kept in objectCtor, and registerClass is hung on it below.
    objectCtor = DefineClass(*this, "Object", ObjectCtor, objectProto);
    DefineMethod(*this, objectProto, "toString", ObjectToString);
    DefineMethod(*this, objectProto, "valueOf", ObjectValueOf);
    DefineMethod(*this, objectProto, "hasOwnProperty", ObjectHasOwn);
    DefineMethod(*this, objectProto, "isPropertyEnumerable", ObjectIsEnumerable);
    DefineMethod(*this, objectProto, "isPrototypeOf", ObjectIsPrototypeOf);
    DefineMethod(*this, objectProto, "addProperty", ObjectAddProperty);
    DefineMethod(*this, objectProto, "watch", ObjectWatchNoop);
    DefineMethod(*this, objectProto, "unwatch", ObjectWatchNoop);
    DefineMethod(*this, objectCtor, "registerClass", ObjectRegisterClass);

    DefineClass(*this, "Function", FunctionCtor, functionProto);
    DefineMethod(*this, functionProto, "call", FunctionCall);
    DefineMethod(*this, functionProto, "apply", FunctionApply);

    DefineClass(*this, "Boolean", BooleanCtor, booleanProto);
    DefineMethod(*this, booleanProto, "toString", BooleanToString);
    DefineMethod(*this, booleanProto, "valueOf", BooleanValueOf);

    Object* number = DefineClass(*this, "Number", NumberCtor, numberProto);
    DefineMethod(*this, numberProto, "toString", NumberToStringMethod);
    DefineMethod(*this, numberProto, "valueOf", NumberValueOf);
    // The Number constants are hidden, like the methods, so they don't show up when Number is
    // enumerated.
    DefineHidden(number, "NaN", Value::Number(NAN));
    DefineHidden(number, "MAX_VALUE", Value::Number(DBL_MAX));
    DefineHidden(number, "MIN_VALUE", Value::Number(4.9406564584124654e-324));
    DefineHidden(number, "POSITIVE_INFINITY", Value::Number(INFINITY));
    DefineHidden(number, "NEGATIVE_INFINITY", Value::Number(-INFINITY));

    InstallArrayBuiltins(*this);
    InstallStringBuiltins(*this);
    InstallMathBuiltins(*this);
    InstallGlobalFunctions(*this);
    InstallBroadcasterBuiltins(*this);
    InstallSystemBuiltins(*this);
    InstallXmlBuiltins(*this);
    InstallClipBuiltins(*this);
}

}  // namespace kestrova::avm1::detail
