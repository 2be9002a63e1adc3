// One action being run, and the handlers the action loop dispatches to. The hot handlers (stack,
// numbers, members, calls) live beside the loop in vm_run.cpp so they inline; the rest are grouped
// by family in actions_*.cpp.
#pragma once

#include "movie/avm1/actions.h"
#include "movie/avm1/detail/action_bytes.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

struct ActionRun {
    VmState& vm;
    Frame& frame;  // the running frame; stale once a handler pushes or pops frames
    ActionCode code;
    PayloadReader payload;
};

// Timeline: NextFrame, PrevFrame, Play, Stop, ToggleQuality, StopSounds, GotoFrame, GotoLabel,
// GotoFrame2, WaitForFrame, WaitForFrame2, Call.
void RunTimelineAction(ActionRun& a);
// Clips, URLs and output: SetTarget, SetTarget2, GetProperty, SetProperty, CloneSprite,
// RemoveSprite, StartDrag, EndDrag, TargetPath, GetUrl, GetUrl2, Trace, RandomNumber, GetTime.
void RunMovieAction(ActionRun& a);
// SWF 4 strings: StringAdd, StringEquals, StringLess, StringGreater, StringLength, MBStringLength,
// StringExtract, MBStringExtract, CharToAscii, MBCharToAscii, AsciiToChar, MBAsciiToChar.
void RunStringAction(ActionRun& a);
// Objects and definitions: InitArray, InitObject, TypeOf, Enumerate, Enumerate2, InstanceOf,
// CastOp, ImplementsOp, Extends, Delete, Delete2, DefineLocal, DefineLocal2, DefineFunction,
// DefineFunction2, ConstantPool.
void RunObjectAction(ActionRun& a);
// Try and With blocks.
void RunBlockAction(ActionRun& a);
// Leaving a With or Try block's byte range ends the block. Runs only while the frame has one.
void CheckBlockEnds(VmState& vm, Frame& f);
// Finds the innermost try block for the thrown value, unwinding frames above it; when none is
// left above baseDepth, the throw stays pending for Execute's caller.
void HandleThrow(VmState& vm, size_t baseDepth);

// Pops an argument count and that many arguments (first popped = first argument). The count is
// clamped to what the stack holds, so a lying count cannot allocate without bound.
ArgList PopArgs(VmState& vm);
// A comparison's result: a boolean from SWF 5, 1 or 0 before.
inline Value ResultBool(VmState& vm, bool b) { return vm.version >= 5 ? Value::Bool(b) : Value::Number(b ? 1 : 0); }

}  // namespace kestrova::avm1::detail
