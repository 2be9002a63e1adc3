/*
 * Maps action names to their codes with a linear scan over one fixed table of name and code pairs.
 * OpByName compares the whole name exactly, so "add2" or "Add2 " finds nothing. A name that is not
 * in the table, including an empty one, gives an empty optional rather than a default code. An
 * action with no entry here cannot be looked up by name at all, so adding one to the table is the
 * only step needed to make it reachable.
 */
#include "tools/swfwriter/action_codes.h"

#include <utility>

namespace kestrova::swfwriter {

namespace {

// Each entry pairs the spelling a caller writes with the interpreter's code. The scan returns the
// first match, so if a name appeared twice, its later entry could never be reached. Codes with
// payloads (Push, Jump, DefineFunction2, ...) are listed too, so a hit here does not mean the
// action needs no payload.
constexpr std::pair<std::string_view, Op> kNames[] = {
    {"End", Op::End}, {"NextFrame", Op::NextFrame}, {"PrevFrame", Op::PrevFrame}, {"Play", Op::Play},
    {"Stop", Op::Stop}, {"ToggleQuality", Op::ToggleQuality}, {"StopSounds", Op::StopSounds}, {"Add", Op::Add},
    {"Subtract", Op::Subtract}, {"Multiply", Op::Multiply}, {"Divide", Op::Divide}, {"Equals", Op::Equals},
    {"Less", Op::Less}, {"And", Op::And}, {"Or", Op::Or}, {"Not", Op::Not}, {"StringEquals", Op::StringEquals},
    {"StringLength", Op::StringLength}, {"StringExtract", Op::StringExtract}, {"Pop", Op::Pop},
    {"ToInteger", Op::ToInteger}, {"GetVariable", Op::GetVariable}, {"SetVariable", Op::SetVariable},
    {"SetTarget2", Op::SetTarget2}, {"StringAdd", Op::StringAdd}, {"GetProperty", Op::GetProperty},
    {"SetProperty", Op::SetProperty}, {"CloneSprite", Op::CloneSprite}, {"RemoveSprite", Op::RemoveSprite},
    {"Trace", Op::Trace}, {"StartDrag", Op::StartDrag}, {"EndDrag", Op::EndDrag}, {"StringLess", Op::StringLess},
    {"Throw", Op::Throw}, {"CastOp", Op::CastOp}, {"ImplementsOp", Op::ImplementsOp},
    {"RandomNumber", Op::RandomNumber}, {"MBStringLength", Op::MBStringLength}, {"CharToAscii", Op::CharToAscii},
    {"AsciiToChar", Op::AsciiToChar}, {"GetTime", Op::GetTime}, {"MBStringExtract", Op::MBStringExtract},
    {"MBCharToAscii", Op::MBCharToAscii}, {"MBAsciiToChar", Op::MBAsciiToChar}, {"Delete", Op::Delete},
    {"Delete2", Op::Delete2}, {"DefineLocal", Op::DefineLocal}, {"CallFunction", Op::CallFunction},
    {"Return", Op::Return}, {"Modulo", Op::Modulo}, {"NewObject", Op::NewObject}, {"DefineLocal2", Op::DefineLocal2},
    {"InitArray", Op::InitArray}, {"InitObject", Op::InitObject}, {"TypeOf", Op::TypeOf},
    {"TargetPath", Op::TargetPath}, {"Enumerate", Op::Enumerate}, {"Add2", Op::Add2}, {"Less2", Op::Less2},
    {"Equals2", Op::Equals2}, {"ToNumber", Op::ToNumber}, {"ToString", Op::ToString},
    {"PushDuplicate", Op::PushDuplicate}, {"StackSwap", Op::StackSwap}, {"GetMember", Op::GetMember},
    {"SetMember", Op::SetMember}, {"Increment", Op::Increment}, {"Decrement", Op::Decrement},
    {"CallMethod", Op::CallMethod}, {"NewMethod", Op::NewMethod}, {"InstanceOf", Op::InstanceOf},
    {"Enumerate2", Op::Enumerate2}, {"BitAnd", Op::BitAnd}, {"BitOr", Op::BitOr}, {"BitXor", Op::BitXor},
    {"BitLShift", Op::BitLShift}, {"BitRShift", Op::BitRShift}, {"BitURShift", Op::BitURShift},
    {"StrictEquals", Op::StrictEquals}, {"Greater", Op::Greater}, {"StringGreater", Op::StringGreater},
    {"Extends", Op::Extends}, {"GotoFrame", Op::GotoFrame}, {"GetUrl", Op::GetUrl},
    {"StoreRegister", Op::StoreRegister}, {"ConstantPool", Op::ConstantPool}, {"WaitForFrame", Op::WaitForFrame},
    {"SetTarget", Op::SetTarget}, {"GotoLabel", Op::GotoLabel}, {"WaitForFrame2", Op::WaitForFrame2},
    {"DefineFunction2", Op::DefineFunction2}, {"Try", Op::Try}, {"With", Op::With}, {"Push", Op::Push},
    {"Jump", Op::Jump}, {"GetUrl2", Op::GetUrl2}, {"DefineFunction", Op::DefineFunction}, {"If", Op::If},
    {"Call", Op::Call}, {"GotoFrame2", Op::GotoFrame2},
};

}  // namespace

// The scan visits the table in order and costs one string comparison per entry until it finds a
// match. That is acceptable for building test movies.
std::optional<Op> OpByName(std::string_view name) {
    for (const auto& [text, op] : kNames) {
        // The string_view equality compares length and bytes, so case and trailing spaces both
        // count.
        if (text == name) return op;
    }
    // Reached for any name without an exact match, so callers must check the optional before using
    // it.
    return std::nullopt;
}

}  // namespace kestrova::swfwriter
