// The cells of the mark-and-sweep heap: allocation, the interned names the engine uses, and the
// figures that decide when to collect. Its owner marks the roots it knows of, then calls Sweep.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "movie/avm1/detail/object.h"
#include "movie/avm1/detail/value.h"

namespace kestrova::avm1::detail {

class Heap {
public:
    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    ~Heap();  // frees every cell

    String* NewString(std::string text);
    String* Intern(std::string_view text);  // for names the engine itself uses (cached)
    Object* NewObject(Object* proto);
    Scope* NewScope(ScopeKind kind, Object* object, Scope* parent);

    // True when the heap has grown enough since the last collection to collect again.
    bool GcWanted() const { return m_cellCount >= m_nextGc || m_stringBytes + m_elementBytes >= m_nextGcBytes; }
    size_t Bytes() const { return m_cellCount * kCellBytes + m_stringBytes + m_elementBytes; }
    // Array elements added by a built-in, counted until the next collection recounts them.
    void CountElements(size_t added) { m_elementBytes += added * sizeof(Value); }

    // A collection: Mark each root, then Sweep traces what they reach and frees the rest.
    void Mark(Value v);
    void MarkCell(Cell* c);
    void Sweep();
    // No collection is possible now: ask again after as much growth.
    void Postpone();

private:
    static constexpr size_t kCellBytes = 96;              // a cell's size as the heap limit counts it
    static constexpr size_t kMinCellsBetweenGc = 20000;
    static constexpr size_t kMinBytesBetweenGc = 16u << 20;
    static constexpr size_t kFirstInternSlots = 512;      // a power of two

    void Link(Cell* c);
    void Trace();

    Cell* m_cells = nullptr;
    size_t m_cellCount = 0;
    size_t m_nextGc = kMinCellsBetweenGc;
    size_t m_stringBytes = 0;
    size_t m_elementBytes = 0;  // array elements, recounted at each collection
    size_t m_nextGcBytes = kMinBytesBetweenGc;
    std::vector<Cell*> m_grey;
    std::vector<String*> m_internTable;  // open-addressing set, case-sensitive exact text
    size_t m_internCount = 0;
};

}  // namespace kestrova::avm1::detail
