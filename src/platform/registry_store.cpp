/*
 * Gives a value as text: Empty as "", Text unchanged, Integer in decimal.
 */
#include "platform/registry_store.h"

namespace kestrova {

std::string RegValue::AsText() const {
    switch (m_kind) {
    case Kind::Empty: return {};
    case Kind::Text: return m_text;
    case Kind::Integer: return std::to_string(m_integer);
    }
    return {};
}

}  // namespace kestrova
