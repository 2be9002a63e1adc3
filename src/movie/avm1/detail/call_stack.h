// The running scripts: the operand stack, the call frames and each frame's window of registers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "movie/avm1/detail/object.h"
#include "movie/avm1/detail/value.h"

namespace kestrova::avm1::detail {

class Heap;

// The operand stack: a vector whose size is kept by hand so pushes stay inline and cheap.
class ValueStack {
public:
    void push_back(Value v) {
        if (m_size == m_data.size()) Grow();
        m_data[m_size++] = v;
    }
    void pop_back() { --m_size; }
    Value& back() { return m_data[m_size - 1]; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void resize(size_t n) {
        while (m_data.size() < n) Grow();
        for (size_t i = m_size; i < n; ++i) m_data[i] = Value();
        m_size = n;
    }
    void clear() { m_size = 0; }
    const Value* begin() const { return m_data.data(); }
    const Value* end() const { return m_data.data() + m_size; }

private:
    void Grow() { m_data.resize(m_data.empty() ? 256 : m_data.size() * 2); }
    std::vector<Value> m_data;
    size_t m_size = 0;
};

// Call arguments: up to eight without touching the heap.
class ArgList {
public:
    void Reserve(size_t n) {
        if (n > kInline) m_heap.reserve(n);
    }
    void Add(Value v) {
        if (m_count < kInline) m_inline[m_count] = v;
        else {
            if (m_heap.empty()) m_heap.assign(m_inline, m_inline + kInline);
            m_heap.push_back(v);
        }
        ++m_count;
    }
    std::span<const Value> Span() const {
        return m_count <= kInline ? std::span<const Value>(m_inline, m_count) : std::span<const Value>(m_heap);
    }
    std::vector<Value> ToVector() const {
        auto s = Span();
        return {s.begin(), s.end()};
    }

private:
    static constexpr size_t kInline = 8;
    Value m_inline[kInline];
    std::vector<Value> m_heap;
    size_t m_count = 0;
};

struct WithRecord {
    size_t end;
    Scope* saved;
};

struct TryRecord {
    size_t tryStart, tryEnd, catchEnd, finallyEnd;
    size_t stackDepth;
    size_t withCount;
    Value catchName;      // string name, or undefined when catching into a register
    uint8_t catchRegister;
    bool hasCatch, hasFinally, catchInRegister;
    enum class State : uint8_t { InTry, InCatch, InFinally } state = State::InTry;
    bool rethrow = false;
    Value pending;
};

enum class FrameKind : uint8_t { Block, Call, Construct };

struct Frame {
    const uint8_t* code = nullptr;
    size_t size = 0;
    size_t pc = 0;
    std::shared_ptr<FunctionCode> keepCode;
    std::shared_ptr<ConstantPool> pool;
    Scope* scope = nullptr;
    Value thisValue;
    Object* callee = nullptr;
    Object* arguments = nullptr;
    Object* target = nullptr;      // current target (SetTarget); null when it names no clip
    Object* baseTarget = nullptr;  // the target the frame began with
    size_t regBase = 0;
    size_t regCount = 0;
    size_t stackBase = 0;
    uint8_t version = 0;
    FrameKind kind = FrameKind::Block;
    Value constructed;
    std::vector<WithRecord> withs;
    std::vector<TryRecord> tries;
};

// The action loop reads and writes these directly: they are its hot data.
class CallStack {
public:
    ValueStack stack;
    std::vector<Frame> frames;
    std::vector<Value> registers;  // frames' registers, each frame a window

    // Pops an operand of the top frame; undefined when the frame has none left.
    Value Pop() {
        if (stack.size() <= frames.back().stackBase) return Value();
        Value v = stack.back();
        stack.pop_back();
        return v;
    }
    void Push(Value v) { stack.push_back(v); }
    // Pops the top frame. Leftover operands of the frame are dropped; its registers are released.
    void DropFrame() {
        Frame& f = frames.back();
        if (stack.size() > f.stackBase) stack.resize(f.stackBase);
        registers.resize(f.regBase);
        frames.pop_back();
    }
    void Clear() {
        frames.clear();
        stack.clear();
        registers.clear();
    }
    Object* CurrentTarget() const { return frames.empty() ? nullptr : frames.back().target; }
    void MarkRoots(Heap& heap) const;
};

}  // namespace kestrova::avm1::detail
