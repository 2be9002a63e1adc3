// Allocation and mark-and-sweep collection. Collection runs only from the outermost action loop
// between actions (or between entries), when every live value sits in a root listed here.
#include <algorithm>

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

// ---- the heap ----

void Heap::Link(Cell* c) {
    // Each new cell is pushed onto the front of one intrusive list, which is the only record Sweep
    // and the destructor have of it.
    c->next = m_cells;
    m_cells = c;
    ++m_cellCount;
}

String* Heap::NewString(std::string text) {
    // The text is counted here and subtracted when Sweep frees the string, so m_stringBytes covers
    // live text plus garbage not yet swept.
    m_stringBytes += text.size();
    auto* s = new String(std::move(text));
    Link(s);
    return s;
}

String* Heap::Intern(std::string_view text) {
    if (m_internTable.empty()) m_internTable.assign(kFirstInternSlots, nullptr);
    // The load stays at most half, which keeps the mask valid and probing short. With 512 slots,
    // the 256th name still fits ((255+1)*2 = 512), but the 257th doubles the table to 1024 first.
    // The check runs before the lookup, so looking up a name that is already interned can also
    // grow the table.
    if ((m_internCount + 1) * 2 > m_internTable.size()) {
        std::vector<String*> old;
        old.swap(m_internTable);
        m_internTable.assign(old.size() * 2, nullptr);
        for (String* s : old) {
            if (!s) continue;
            // Strings are rehashed from their stored hash, using linear probing like the lookup
            // below. The half-empty table guarantees a free slot.
            size_t i = s->hash & (m_internTable.size() - 1);
            while (m_internTable[i]) i = (i + 1) & (m_internTable.size() - 1);
            m_internTable[i] = s;
        }
    }
    const uint32_t hash = FoldedHash(text);
    const size_t mask = m_internTable.size() - 1;
    size_t i = hash & mask;
    // Probing stops at the first empty slot. Interned strings are never removed (Trace marks every
    // one), so that slot is where a new name belongs.
    for (; m_internTable[i]; i = (i + 1) & mask)
        if (m_internTable[i]->text == text) return m_internTable[i];
    String* s = NewString(std::string(text));
    m_internTable[i] = s;
    ++m_internCount;
    return s;
}

Object* Heap::NewObject(Object* proto) {
    // Only the prototype is set here. Kind, clip, function and the rest keep their defaults for
    // the caller to fill in.
    auto* o = new Object();
    o->proto = proto;
    Link(o);
    return o;
}

Scope* Heap::NewScope(ScopeKind kind, Object* object, Scope* parent) {
    auto* s = new Scope(kind, object, parent);
    Link(s);
    return s;
}

void Heap::MarkCell(Cell* c) {
    // A null cell or one already marked is skipped, which ends cycles. Strings are not queued
    // because they point to nothing.
    if (!c || c->marked) return;
    c->marked = true;
    if (c->kind != CellKind::String) m_grey.push_back(c);
}

void Heap::Mark(Value v) {
    if (v.type == Type::String) MarkCell(v.string);
    else if (v.type == Type::Object) MarkCell(v.object);
}

void Heap::Trace() {
    // Interned strings are always roots, so engine names survive every collection and the table's
    // pointers stay valid.
    for (String* s : m_internTable) MarkCell(s);
    // Marking uses an explicit grey stack rather than recursion, so long prototype or child chains
    // cannot overflow the native stack.
    while (!m_grey.empty()) {
        Cell* c = m_grey.back();
        m_grey.pop_back();
        // Only scope cells are handled separately; every other non-string grey cell is traced as
        // an Object.
        if (c->kind == CellKind::Scope) {
            auto* s = static_cast<Scope*>(c);
            MarkCell(s->object);
            MarkCell(s->parent);
            continue;
        }
        auto* o = static_cast<Object*>(c);
        MarkCell(o->proto);
        MarkCell(o->interfaces);
        if (o->xml) {
            Mark(o->xml->name);
            Mark(o->xml->value);
            MarkCell(o->xml->parent);
            MarkCell(o->xml->attributes);
            MarkCell(o->xml->childNodes);
            for (Object* child : o->xml->children) MarkCell(child);
        }
        Mark(o->primitive);
        for (auto& p : o->props.Entries()) {
            // Deleted property entries are skipped, so their names and values become collectable.
            if (p.deleted) continue;
            MarkCell(p.name);
            Mark(p.value);
            MarkCell(p.getter);
            MarkCell(p.setter);
        }
        for (auto& e : o->elements) Mark(e);
        if (o->function) {
            MarkCell(o->function->scope);
            MarkCell(o->function->targetClip);
            if (o->function->pool)
                for (auto& v : o->function->pool->strings) Mark(v);
            if (o->function->code) {
                for (auto* s : o->function->code->paramNames) MarkCell(s);
                MarkCell(o->function->code->name);
            }
        }
    }
}

void Heap::Sweep() {
    Trace();
    size_t live = 0;
    m_elementBytes = 0;
    Cell** link = &m_cells;
    // Walking a pointer to the link lets removal of the head and of inner cells share one path.
    // Survivors are unmarked for the next cycle.
    while (Cell* c = *link) {
        if (c->marked) {
            c->marked = false;
            link = &c->next;
            ++live;
            // Element bytes are recounted from surviving arrays' capacities, which replaces the
            // estimates added by CountElements.
            if (c->kind == CellKind::Object) m_elementBytes += static_cast<Object*>(c)->elements.capacity() * sizeof(Value);
        } else {
            *link = c->next;
            if (c->kind == CellKind::String) m_stringBytes -= static_cast<String*>(c)->text.size();
            delete c;
        }
    }
    m_cellCount = live;
    // The next collection waits until the live count doubles, with a floor of 20000. For example,
    // 30000 live cells sets the next collection at 60000, while 5000 live cells sets it at 20000.
    m_nextGc = std::max<size_t>(kMinCellsBetweenGc, live * 2);
    m_nextGcBytes = std::max<size_t>(kMinBytesBetweenGc, (m_stringBytes + m_elementBytes) * 2);
}

void Heap::Postpone() {
    // For example, 50000 cells move the cell trigger to 100000, and 5000 cells move it to 25000.
    m_nextGc = m_cellCount + std::max<size_t>(kMinCellsBetweenGc, m_cellCount);
    const size_t bytes = m_stringBytes + m_elementBytes;
    m_nextGcBytes = bytes + std::max<size_t>(kMinBytesBetweenGc, bytes);
}

Heap::~Heap() {
    // Marks are ignored here: every cell still linked is freed.
    Cell* c = m_cells;
    while (c) {
        Cell* next = c->next;
        delete c;
        c = next;
    }
}

// ---- the interpreter's roots ----

Object* VmState::NewArray() {
    Object* a = NewObject(arrayProto);
    a->kind = ObjectKind::Array;
    return a;
}

Object* VmState::NewNative(NativeFn fn, int length) {
    Object* f = NewObject(functionProto);
    f->kind = ObjectKind::Function;
    f->function = std::make_unique<FunctionData>();
    f->function->native = fn;
    return f;
}

void BuiltinObjects::MarkRoots(Heap& heap) const {
    heap.MarkCell(global);
    for (Object* o : {objectProto, functionProto, arrayProto, stringProto, numberProto, booleanProto, clipProto,
                      dateProto, arrayCtor, objectCtor})
        heap.MarkCell(o);
}

void CallStack::MarkRoots(Heap& heap) const {
    // The whole operand stack and register vector are marked, which covers every frame's operands
    // and register window at once.
    for (auto& v : stack) heap.Mark(v);
    for (auto& v : registers) heap.Mark(v);
    for (auto& f : frames) {
        // Constant pools and function code are held by shared_ptr rather than being cells, so
        // their strings must be marked explicitly.
        if (f.pool)
            for (auto& v : f.pool->strings) heap.Mark(v);
        if (f.keepCode) {
            for (auto* s : f.keepCode->paramNames) heap.MarkCell(s);
            heap.MarkCell(f.keepCode->name);
        }
        heap.MarkCell(f.scope);
        heap.Mark(f.thisValue);
        heap.MarkCell(f.callee);
        heap.MarkCell(f.arguments);
        heap.MarkCell(f.target);
        heap.MarkCell(f.baseTarget);
        heap.Mark(f.constructed);
        for (auto& w : f.withs) heap.MarkCell(w.saved);
        for (auto& t : f.tries) {
            heap.Mark(t.catchName);
            heap.Mark(t.pending);
        }
    }
}

void VmState::CollectGarbage() {
    BuiltinObjects::MarkRoots(*this);
    CallStack::MarkRoots(*this);
    MarkCell(globalScope);
    for (auto& v : tempRoots) Mark(v);
    Mark(thrown);
    for (auto& i : intervals) {
        Mark(i.function);
        Mark(i.methodName);
        for (auto& a : i.args) Mark(a);
    }
    // Every script object bound to a clip is kept alive while the registry holds it.
    m_clips.ForEach([this](Object* o) { MarkCell(o); });
    Sweep();
}

void VmState::MaybeCollect() {
    if (runDepth == gcDepth) CollectGarbage();
    // The limit is checked after any collection, so reclaimable garbage does not trigger the
    // abort.
    if (HeapBytes() > limits.maxHeapBytes) {
        Abort("script stopped: more than " + std::to_string(limits.maxHeapBytes >> 20) + " MB of objects and strings");
        return;
    }
    if (runDepth != gcDepth) Postpone();  // cannot collect inside a built-in's callback
}

bool VmState::FitsString(size_t n) {
    // On failure the VM is aborted; callers such as Add then return an empty string instead of
    // building the text.
    if (n <= kMaxStringBytes) return true;
    Abort("script stopped: a string longer than " + std::to_string(kMaxStringBytes >> 20) + " MB");
    return false;
}

VmState::~VmState() {
    // Clips can outlive the VM, so their slots are cut loose before the objects are freed.
    m_clips.DetachAll();
    intervals.clear();
}

// ---- clip slots ----

ClipRegistry::~ClipRegistry() { DetachAll(); }

void ClipRegistry::DetachAll() {
    for (auto* s : m_slots) {
        if (s->m_object) s->m_object->clip = nullptr;
        s->m_object = nullptr;
        s->m_registry = nullptr;
    }
    m_slots.clear();
}

Object* ClipRegistry::ObjectFor(IClip& clip) {
    ClipScriptSlot& slot = clip.ScriptSlot();
    // An object is reused only when the slot is bound to this registry; otherwise the slot is
    // rebound to a fresh object.
    if (slot.m_object && slot.m_registry == this) return slot.m_object;
    Object* o = m_vm->NewObject(m_vm->clipProto);
    o->kind = ObjectKind::Clip;
    o->clip = &clip;
    slot.m_object = o;
    slot.m_registry = this;
    m_slots.insert(&slot);
    return o;
}

void ClipRegistry::Unbind(ClipScriptSlot& slot) {
    // The script object keeps existing with a null clip; ToString then prints it as an empty
    // string.
    if (slot.m_object) slot.m_object->clip = nullptr;
    if (slot.m_registry) slot.m_registry->m_slots.erase(&slot);
    slot.m_object = nullptr;
    slot.m_registry = nullptr;
}

}  // namespace kestrova::avm1::detail

namespace kestrova::avm1 {
ClipScriptSlot::~ClipScriptSlot() { detail::ClipRegistry::Unbind(*this); }
}  // namespace kestrova::avm1
