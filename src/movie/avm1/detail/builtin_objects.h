// The built-in objects every script sees: the global object, the prototypes and the constructors
// the interpreter itself needs. Install*Builtins fill them once.
#pragma once

#include "movie/avm1/detail/object.h"

namespace kestrova::avm1::detail {

class Heap;

struct BuiltinObjects {
    Object* global = nullptr;
    Object* objectProto = nullptr;
    Object* functionProto = nullptr;
    Object* arrayProto = nullptr;
    Object* stringProto = nullptr;
    Object* numberProto = nullptr;
    Object* booleanProto = nullptr;
    Object* clipProto = nullptr;
    Object* dateProto = nullptr;
    Object* arrayCtor = nullptr;
    Object* objectCtor = nullptr;

    void MarkRoots(Heap& heap) const;
};

}  // namespace kestrova::avm1::detail
