#pragma once
// Builds action bytes for DoAction, DoInitAction and clip events. Calls chain:
//   ActionAssembler a; a.Push("hello").Op(Op::Trace).Push("FSCommand:quit", "").Op(Op::GetUrl2...)
// Jumps name labels that may be placed before or after them; Bytes() resolves them and adds the End.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "movie/avm1/actions.h"
#include "tools/swfwriter/byte_writer.h"

namespace kestrova::swfwriter {

// Actions by name, from the interpreter's own table: Op::Add2, Op::Trace.
using Op = avm1::ActionCode;

struct Null {};
struct Undefined {};
struct Register { uint8_t index; };
struct Constant { uint16_t index; };
struct Float { float value; };
// One pushed value. Plain C++ values pick the usual type: text -> string, int -> integer,
// double -> double, bool -> boolean.
using PushValue = std::variant<std::string, int32_t, double, bool, Null, Undefined, Register, Constant, Float>;

struct FunctionParam {
    std::string name;
    uint8_t reg = 0;  // DefineFunction2: the register that receives it (0: none, a named local)
};

// DefineFunction2 flags as stored.
namespace FunctionFlags {
inline constexpr uint16_t PreloadThis = 0x0001, SuppressThis = 0x0002, PreloadArguments = 0x0004,
                          SuppressArguments = 0x0008, PreloadSuper = 0x0010, SuppressSuper = 0x0020,
                          PreloadRoot = 0x0040, PreloadParent = 0x0080, PreloadGlobal = 0x0100;
}

class ActionAssembler {
public:
    // Push one or more values in one Push action.
    template <typename... V>
    ActionAssembler& Push(V&&... values) {
        std::vector<PushValue> list;
        (list.push_back(ToPush(std::forward<V>(values))), ...);
        return PushList(list);
    }
    ActionAssembler& PushList(const std::vector<PushValue>& values);

    // An action without payload (Op::Add2, Op::Trace, ...), or a named one ("Add2").
    ActionAssembler& Op(swfwriter::Op op);
    ActionAssembler& Op(std::string_view name);  // an unknown name writes nothing: check with avm1::FindAction first

    ActionAssembler& ConstantPool(const std::vector<std::string>& constants);
    ActionAssembler& Label(const std::string& name);
    ActionAssembler& Jump(const std::string& label);
    ActionAssembler& If(const std::string& label);
    ActionAssembler& GotoFrame(uint16_t frame);  // 0-based, as stored
    ActionAssembler& GotoFrame2(bool play, uint16_t sceneBias = 0);
    ActionAssembler& GotoLabel(const std::string& label);
    ActionAssembler& GetUrl(const std::string& url, const std::string& target);
    ActionAssembler& GetUrl2(uint8_t flags);
    ActionAssembler& SetTarget(const std::string& target);
    ActionAssembler& StoreRegister(uint8_t reg);
    ActionAssembler& WaitForFrame(uint16_t frame, uint8_t skipCount);
    ActionAssembler& WaitForFrame2(uint8_t skipCount);
    ActionAssembler& DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                    const ActionAssembler& body);
    ActionAssembler& DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                     const std::vector<FunctionParam>& params, const ActionAssembler& body);
    ActionAssembler& With(const ActionAssembler& body);
    // Any action by code with its payload as given: for malformed and unusual actions in tests.
    ActionAssembler& Raw(uint8_t code, const std::vector<uint8_t>& payload);

    // Convenience: trace(text) and fscommand(command, args).
    ActionAssembler& Trace(const std::string& text) { return Push(text).Op(Op::Trace); }
    ActionAssembler& FsCommand(const std::string& command, const std::string& args) {
        return GetUrl("FSCommand:" + command, args);
    }

    // The finished bytes with a closing End action. Undefined labels jump to the end.
    std::vector<uint8_t> Bytes() const;
    // The same without the End action (function bodies, With blocks).
    std::vector<uint8_t> Body() const;

private:
    static PushValue ToPush(const char* v) { return std::string(v); }
    static PushValue ToPush(std::string v) { return v; }
    static PushValue ToPush(int v) { return static_cast<int32_t>(v); }
    static PushValue ToPush(double v) { return v; }
    static PushValue ToPush(bool v) { return v; }
    template <typename T>
    static PushValue ToPush(T v) { return PushValue(v); }

    void Action(uint8_t code, const std::vector<uint8_t>& payload);
    void Branch(uint8_t code, const std::string& label);

    std::vector<uint8_t> m_code;
    std::map<std::string, size_t> m_labels;
    struct Fixup { size_t offsetField; std::string label; };  // the 16-bit field; relative to field + 2
    std::vector<Fixup> m_fixups;
};

}  // namespace kestrova::swfwriter
