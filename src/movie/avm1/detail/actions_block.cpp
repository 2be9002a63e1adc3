// Try and With blocks: entering them, leaving their byte ranges, and unwinding to a catch or
// finally when a value is thrown.
#include <algorithm>

#include "movie/avm1/detail/action_run.h"

namespace kestrova::avm1::detail {

namespace {

constexpr size_t kMaxTryBlocks = 64;   // open in one frame; deeper ones run unguarded
constexpr size_t kMaxWithBlocks = 16;  // open in one frame; deeper ones are skipped

// Try's flag bits.
constexpr uint8_t kTryHasCatch = 1, kTryHasFinally = 2, kTryCatchInRegister = 4;

// Reads the flags byte, the three block sizes, then either a catch register or a catch variable
// name. The block offsets are counted from the pc, which already points past this payload, and
// each is clamped to the frame's size. For example, pc 100 with sizes 20, 10 and 5 gives tryEnd
// 120, catchEnd 130 and finallyEnd 135. When kMaxTryBlocks records are already open, nothing is
// pushed and the body runs with no handler.
void EnterTry(VmState& vm, Frame& f, PayloadReader& in) {
    uint8_t flags = 0;
    uint16_t trySize = 0, catchSize = 0, finallySize = 0;
    in.U8(flags);
    in.U16(trySize);
    in.U16(catchSize);
    in.U16(finallySize);
    TryRecord t{};
    t.hasCatch = (flags & kTryHasCatch) != 0;
    t.hasFinally = (flags & kTryHasFinally) != 0;
    t.catchInRegister = (flags & kTryCatchInRegister) != 0;
    if (t.catchInRegister) {
        in.U8(t.catchRegister);
    } else {
        std::string_view name;
        // If the name can't be read, catchName keeps its default non-string value, and HandleThrow
        // then binds the thrown value to nothing.
        if (in.Str(name)) t.catchName = Value::Str(vm.NewString(std::string(name)));
    }
    t.tryStart = f.pc;
    t.tryEnd = std::min(f.size, t.tryStart + trySize);
    t.catchEnd = std::min(f.size, t.tryEnd + catchSize);
    t.finallyEnd = std::min(f.size, t.catchEnd + finallySize);
    // The stack depth and With count are snapshots that HandleThrow restores before it enters
    // catch or finally.
    t.stackDepth = vm.stack.size();
    t.withCount = f.withs.size();
    if (f.tries.size() < kMaxTryBlocks) f.tries.push_back(t);
}

// Pops the object to bind even when the block is skipped, so the stack stays balanced either way.
void EnterWith(VmState& vm, Frame& f, PayloadReader& in) {
    uint16_t size = 0;
    in.U16(size);
    const Value v = vm.Pop();
    Object* o = vm.ToObject(v);
    if (!o || f.withs.size() >= kMaxWithBlocks) {
        f.pc = std::min(f.size, f.pc + size);  // nothing to bind: skip the block
        return;
    }
    // Saves the end offset and the scope in effect before the With scope is pushed. CheckBlockEnds
    // or HandleThrow puts that scope back.
    f.withs.push_back({std::min(f.size, f.pc + size), f.scope});
    f.scope = vm.NewScope(ScopeKind::With, o, f.scope);
}

}  // namespace

void RunBlockAction(ActionRun& a) {
    if (a.code == ActionCode::Try) EnterTry(a.vm, a.frame, a.payload);
    else if (a.code == ActionCode::With) EnterWith(a.vm, a.frame, a.payload);
}

// First leaves every With block whose end the pc has reached. Then it walks the try records from
// the innermost outward. A record whose current range still holds the pc stops the walk. A record
// that reaches a boundary either moves into finally and stops, or is popped, and the loop goes on
// to the enclosing record.
void CheckBlockEnds(VmState& vm, Frame& f) {
    while (!f.withs.empty() && (f.pc >= f.withs.back().end)) {
        f.scope = f.withs.back().saved;
        f.withs.pop_back();
    }
    while (!f.tries.empty()) {
        TryRecord& t = f.tries.back();
        if (t.state == TryRecord::State::InTry) {
            if (f.pc >= t.tryStart && f.pc < t.tryEnd) break;
            // Falling off the end of the try block, pc 120 in the example, jumps to catchEnd 130
            // so the catch body is never run. Any other pc outside the range, reached by a jump,
            // discards the record without running finally.
            if (f.pc == t.tryEnd) {
                f.pc = t.catchEnd;  // skip the catch block
                if (t.hasFinally && t.catchEnd < t.finallyEnd) {
                    t.state = TryRecord::State::InFinally;
                    break;
                }
            }
            f.tries.pop_back();
        } else if (t.state == TryRecord::State::InCatch) {
            if (f.pc >= t.tryEnd && f.pc < t.catchEnd) break;
            if (f.pc == t.catchEnd && t.hasFinally && t.catchEnd < t.finallyEnd) {
                t.state = TryRecord::State::InFinally;
                break;
            }
            f.tries.pop_back();
        } else {
            if (f.pc >= t.catchEnd && f.pc < t.finallyEnd) break;
            // A value is only thrown again when finally was entered by a throw (rethrow) and ran
            // to its exact end. A jump out of finally drops the pending value.
            const bool rethrow = t.rethrow && f.pc == t.finallyEnd;
            const Value pending = t.pending;
            f.tries.pop_back();
            if (rethrow) {
                // The record is already popped, so the throw is not caught by the finally it came
                // from. The function returns at once without looking at outer records.
                vm.Throw(pending);
                return;
            }
        }
    }
}

// Unwinds frames from the top down to baseDepth. Within a frame it checks try records from the
// innermost out. A record still in try or catch first gets its stack depth and With scopes
// restored to what they were at entry. Then a catch handler is preferred, then a non-empty
// finally. Each of these clears the throwing state and returns. Records in finally, or with
// neither handler, are popped, and a frame with no records left is dropped.
void HandleThrow(VmState& vm, size_t baseDepth) {
    while (vm.frames.size() > baseDepth) {
        Frame& f = vm.frames.back();
        while (!f.tries.empty()) {
            TryRecord& t = f.tries.back();
            const bool inTry = t.state == TryRecord::State::InTry;
            const bool inCatch = t.state == TryRecord::State::InCatch;
            if (inTry || inCatch) {
                if (vm.stack.size() > t.stackDepth) vm.stack.resize(t.stackDepth);
                while (f.withs.size() > t.withCount) {
                    f.scope = f.withs.back().saved;
                    f.withs.pop_back();
                }
            }
            if (inTry && t.hasCatch) {
                t.state = TryRecord::State::InCatch;
                f.pc = t.tryEnd;
                if (t.catchInRegister) {
                    // A catch register outside the frame's register count is ignored, so the value
                    // is not stored anywhere.
                    if (t.catchRegister < f.regCount) vm.registers[f.regBase + t.catchRegister] = vm.thrown;
                } else if (t.catchName.IsString()) {
                    vm.AssignName(t.catchName.string, vm.thrown);
                }
                vm.throwing = false;
                vm.thrown = Value();
                return;
            }
            // A throw from inside catch can't pick catch again, because the catch branch requires
            // inTry. It goes to finally with the value kept pending.
            if ((inTry || inCatch) && t.hasFinally && t.catchEnd < t.finallyEnd) {
                t.state = TryRecord::State::InFinally;
                t.rethrow = true;
                t.pending = vm.thrown;
                f.pc = t.catchEnd;
                vm.throwing = false;
                vm.thrown = Value();
                return;
            }
            f.tries.pop_back();
        }
        vm.DropFrame();
    }
    // Frames may carry different SWF versions, so the VM takes the version of whatever frame is
    // now on top.
    if (!vm.frames.empty()) vm.version = vm.frames.back().version;
}

}  // namespace kestrova::avm1::detail
