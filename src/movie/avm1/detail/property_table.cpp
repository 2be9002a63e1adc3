// Insertion-ordered property table with an open-addressing index.
#include "movie/avm1/detail/object.h"

namespace kestrova::avm1::detail {

// Linear probing starts at hash & mask and runs until an empty slot. Deleted entries keep their
// slot, so probe chains stay unbroken, and the deleted check skips them. The loop ends because
// Insert keeps the index at most half full. The hash is case-folded, so comparing it first is
// valid under both case rules.
Property* PropertyTable::Find(std::string_view name, uint32_t hash, bool caseSensitive) {
    if (m_index.empty()) return nullptr;
    const size_t mask = m_index.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t at = m_index[i];
        if (at < 0) return nullptr;
        Property& p = m_entries[static_cast<size_t>(at)];
        if (!p.deleted && p.name->hash == hash && NamesEqual(p.name->text, name, caseSensitive)) return &p;
    }
}

Property& PropertyTable::Insert(String* name) {
    Property fresh;
    fresh.name = name;
    // Rebuilds once the entries would fill more than half the index. This also creates the first
    // index when the table is empty.
    if ((m_entries.size() + 1) * 2 > m_index.size()) {
        m_entries.push_back(fresh);
        Rehash();
    } else {
        m_entries.push_back(fresh);
        const size_t mask = m_index.size() - 1;
        size_t i = name->hash & mask;
        while (m_index[i] >= 0) i = (i + 1) & mask;
        m_index[i] = static_cast<int32_t>(m_entries.size() - 1);
    }
    ++m_live;
    return m_entries.back();
}

bool PropertyTable::Remove(std::string_view name, uint32_t hash, bool caseSensitive) {
    Property* p = Find(name, hash, caseSensitive);
    if (!p) return false;
    // The tombstone keeps its entry and index slot. Clearing the value and accessors drops the
    // references they held.
    p->deleted = true;
    p->value = Value();
    p->getter = p->setter = nullptr;
    --m_live;
    // Compact when mostly holes, so delete/insert loops stay bounded.
    if (m_entries.size() > 16 && m_live * 2 < m_entries.size()) Rehash();
    return true;
}

// Drops tombstones while keeping order, then sizes the index to a power of two of at least 2n+2,
// with a minimum of 8. For example, 5 entries give 16 slots.
void PropertyTable::Rehash() {
    std::vector<Property> kept;
    kept.reserve(m_live + 1);
    for (auto& p : m_entries)
        if (!p.deleted) kept.push_back(p);
    m_entries.swap(kept);
    size_t size = 8;
    while (size < m_entries.size() * 2 + 2) size *= 2;
    m_index.assign(size, -1);
    const size_t mask = size - 1;
    for (size_t e = 0; e < m_entries.size(); ++e) {
        size_t i = m_entries[e].name->hash & mask;
        while (m_index[i] >= 0) i = (i + 1) & mask;
        m_index[i] = static_cast<int32_t>(e);
    }
}

bool ParseArrayIndex(std::string_view name, uint32_t& index) {
    // Nine digits at most keep v*10 within uint32, since 999999999 fits.
    if (name.empty() || name.size() > 9) return false;
    if (name.size() > 1 && name[0] == '0') return false;
    uint32_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    index = v;
    return true;
}

}  // namespace kestrova::avm1::detail
