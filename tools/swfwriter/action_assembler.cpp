/*
 * ActionAssembler builds action bytecode in m_code. Each method appends one action record through
 * Action and returns *this, so calls chain. A branch is written with a zero offset and recorded in
 * m_fixups, while Label records positions in m_labels; a label may therefore come before or after
 * the branches that use it. Body patches every fixup into a copy of the code, and Bytes adds the
 * final end byte. Nested bodies are resolved by their own Body before they are inlined, so their
 * labels stay local to them.
 */
#include "tools/swfwriter/action_assembler.h"

namespace kestrova::swfwriter {

// Codes below 0x80 are one byte, and any payload is dropped. Longer codes get a 16-bit
// little-endian length before the payload; a 3-byte payload gives the code, 03, 00, then the
// bytes.
void ActionAssembler::Action(uint8_t code, const std::vector<uint8_t>& payload) {
    m_code.push_back(code);
    if (code < 0x80) return;
    m_code.push_back(static_cast<uint8_t>(payload.size()));
    m_code.push_back(static_cast<uint8_t>(payload.size() >> 8));
    m_code.insert(m_code.end(), payload.begin(), payload.end());
}

// All values go into a single Push record, each as a type byte followed by that type's data.
ActionAssembler& ActionAssembler::PushList(const std::vector<PushValue>& values) {
    ByteWriter w;
    for (const auto& value : values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    w.U8(0);
                    w.CString(v);
                } else if constexpr (std::is_same_v<T, Float>) {
                    w.U8(1);
                    w.F32(v.value);
                } else if constexpr (std::is_same_v<T, Null>) {
                    w.U8(2);
                } else if constexpr (std::is_same_v<T, Undefined>) {
                    w.U8(3);
                } else if constexpr (std::is_same_v<T, Register>) {
                    w.U8(4);
                    w.U8(v.index);
                } else if constexpr (std::is_same_v<T, bool>) {
                    w.U8(5);
                    w.U8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, double>) {
                    w.U8(6);
                    w.F64(v);
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    w.U8(7);
                    w.U32(static_cast<uint32_t>(v));
                } else if constexpr (std::is_same_v<T, Constant>) {
                    // Indices below 256 take the one-byte form (type 8). Index 300 takes type 9,
                    // followed by a 16-bit 300.
                    if (v.index < 256) {
                        w.U8(8);
                        w.U8(static_cast<uint8_t>(v.index));
                    } else {
                        w.U8(9);
                        w.U16(v.index);
                    }
                }
            },
            value);
    }
    Action(static_cast<uint8_t>(Op::Push), w.Take());
    return *this;
}

ActionAssembler& ActionAssembler::Op(swfwriter::Op op) {
    Action(static_cast<uint8_t>(op), {});
    return *this;
}

// An unknown name appends nothing and reports nothing.
ActionAssembler& ActionAssembler::Op(std::string_view name) {
    if (const avm1::ActionInfo* action = avm1::FindAction(name)) Action(static_cast<uint8_t>(action->code), {});
    return *this;
}

ActionAssembler& ActionAssembler::ConstantPool(const std::vector<std::string>& constants) {
    ByteWriter w;
    w.U16(static_cast<uint16_t>(constants.size()));
    for (const auto& c : constants) w.CString(c);
    Action(static_cast<uint8_t>(Op::ConstantPool), w.Take());
    return *this;
}

// Stores the offset where the next action will start. Defining a name again moves it, and Body
// uses whichever offset is current when it runs.
ActionAssembler& ActionAssembler::Label(const std::string& name) {
    m_labels[name] = m_code.size();
    return *this;
}

// The record is the code, a length of 2, and two zero bytes, so size() - 2 points at the offset
// field to be patched.
void ActionAssembler::Branch(uint8_t code, const std::string& label) {
    Action(code, {0, 0});
    m_fixups.push_back({m_code.size() - 2, label});
}

ActionAssembler& ActionAssembler::Jump(const std::string& label) {
    Branch(static_cast<uint8_t>(Op::Jump), label);
    return *this;
}

ActionAssembler& ActionAssembler::If(const std::string& label) {
    Branch(static_cast<uint8_t>(Op::If), label);
    return *this;
}

ActionAssembler& ActionAssembler::GotoFrame(uint16_t frame) {
    ByteWriter w;
    w.U16(frame);
    Action(static_cast<uint8_t>(Op::GotoFrame), w.Take());
    return *this;
}

// The scene-bias bit and the 16-bit bias are written only when the bias is nonzero. For example,
// play = true with bias 0 gives the one-byte payload {1}.
ActionAssembler& ActionAssembler::GotoFrame2(bool play, uint16_t sceneBias) {
    ByteWriter w;
    w.U8(static_cast<uint8_t>((sceneBias ? 2 : 0) | (play ? 1 : 0)));
    if (sceneBias) w.U16(sceneBias);
    Action(static_cast<uint8_t>(Op::GotoFrame2), w.Take());
    return *this;
}

ActionAssembler& ActionAssembler::GotoLabel(const std::string& label) {
    ByteWriter w;
    w.CString(label);
    Action(static_cast<uint8_t>(Op::GotoLabel), w.Take());
    return *this;
}

ActionAssembler& ActionAssembler::GetUrl(const std::string& url, const std::string& target) {
    ByteWriter w;
    w.CString(url);
    w.CString(target);
    Action(static_cast<uint8_t>(Op::GetUrl), w.Take());
    return *this;
}

ActionAssembler& ActionAssembler::GetUrl2(uint8_t flags) {
    Action(static_cast<uint8_t>(Op::GetUrl2), {flags});
    return *this;
}

ActionAssembler& ActionAssembler::SetTarget(const std::string& target) {
    ByteWriter w;
    w.CString(target);
    Action(static_cast<uint8_t>(Op::SetTarget), w.Take());
    return *this;
}

ActionAssembler& ActionAssembler::StoreRegister(uint8_t reg) {
    Action(static_cast<uint8_t>(Op::StoreRegister), {reg});
    return *this;
}

ActionAssembler& ActionAssembler::WaitForFrame(uint16_t frame, uint8_t skipCount) {
    ByteWriter w;
    w.U16(frame);
    w.U8(skipCount);
    Action(static_cast<uint8_t>(Op::WaitForFrame), w.Take());
    return *this;
}

ActionAssembler& ActionAssembler::WaitForFrame2(uint8_t skipCount) {
    Action(static_cast<uint8_t>(Op::WaitForFrame2), {skipCount});
    return *this;
}

// The body is resolved and has no end byte. The record's payload ends with the body's length, and
// the body bytes follow the record in m_code, outside the length that the record declares.
ActionAssembler& ActionAssembler::DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                                 const ActionAssembler& body) {
    auto code = body.Body();
    ByteWriter w;
    w.CString(name);
    w.U16(static_cast<uint16_t>(params.size()));
    for (const auto& p : params) w.CString(p);
    w.U16(static_cast<uint16_t>(code.size()));
    Action(static_cast<uint8_t>(Op::DefineFunction), w.Take());
    m_code.insert(m_code.end(), code.begin(), code.end());  // the body follows the action record
    return *this;
}

ActionAssembler& ActionAssembler::DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                                  const std::vector<FunctionParam>& params,
                                                  const ActionAssembler& body) {
    auto code = body.Body();
    ByteWriter w;
    w.CString(name);
    w.U16(static_cast<uint16_t>(params.size()));
    w.U8(registerCount);
    w.U16(flags);
    for (const auto& p : params) {
        w.U8(p.reg);
        w.CString(p.name);
    }
    w.U16(static_cast<uint16_t>(code.size()));
    Action(static_cast<uint8_t>(Op::DefineFunction2), w.Take());
    m_code.insert(m_code.end(), code.begin(), code.end());
    return *this;
}

// This uses the same layout as DefineFunction: a length in the payload, and the body appended
// after the record.
ActionAssembler& ActionAssembler::With(const ActionAssembler& body) {
    auto code = body.Body();
    ByteWriter w;
    w.U16(static_cast<uint16_t>(code.size()));
    Action(static_cast<uint8_t>(Op::With), w.Take());
    m_code.insert(m_code.end(), code.begin(), code.end());
    return *this;
}

ActionAssembler& ActionAssembler::Raw(uint8_t code, const std::vector<uint8_t>& payload) {
    Action(code, payload);
    return *this;
}

// Patches a copy, so m_code keeps its zero offsets and Body can be called again after more code is
// added. Offsets count from the byte after the 2-byte field: a field at 10 with its label at 20
// gives 20 - 12 = 8. A missing label targets the end of this body.
std::vector<uint8_t> ActionAssembler::Body() const {
    std::vector<uint8_t> code = m_code;
    for (const auto& fixup : m_fixups) {
        auto it = m_labels.find(fixup.label);
        size_t target = it == m_labels.end() ? code.size() : it->second;
        auto offset = static_cast<int16_t>(static_cast<long>(target) - static_cast<long>(fixup.offsetField + 2));
        code[fixup.offsetField] = static_cast<uint8_t>(offset);
        code[fixup.offsetField + 1] = static_cast<uint8_t>(static_cast<uint16_t>(offset) >> 8);
    }
    return code;
}

// Only the outermost code gets the end byte 0; nested bodies are inlined through Body without it.
std::vector<uint8_t> ActionAssembler::Bytes() const {
    auto code = Body();
    code.push_back(0);
    return code;
}

}  // namespace kestrova::swfwriter
