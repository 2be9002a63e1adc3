// Timeline actions: moving the current target's playhead, and ActionCall.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/action_run.h"

namespace kestrova::avm1::detail {

namespace {

constexpr double kLastFrameNumber = 4294967295.0;  // frame numbers are 32-bit

// A frame given as text: "target:frame" names a frame of another clip (null when the target
// names none), plain text one of `clip`'s own.
struct FrameText {
    IClip* clip;
    std::string_view frame;
};

FrameText SplitFrameTarget(VmState& vm, IClip* clip, std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return {clip, text};
    Object* t = vm.ResolveTarget(text.substr(0, colon));
    return {t ? t->clip : nullptr, text.substr(colon + 1)};
}

void GotoFrameValue(VmState& vm, IClip* clip, Value frame, bool play, uint16_t bias) {
    if (!clip) return;
    if (frame.IsString()) {
        const FrameText at = SplitFrameTarget(vm, clip, frame.string->text);
        if (!at.clip) return;
        const double n = StringToNumber(at.frame, 7);
        if (!std::isnan(n)) {
            at.clip->GotoFrame(static_cast<uint32_t>(std::max(1.0, std::min(n + bias, kLastFrameNumber))), play);
        } else {
            at.clip->GotoLabel(at.frame, play);
        }
        return;
    }
    const double n = vm.ToNumber(frame);
    if (std::isnan(n)) return;
    clip->GotoFrame(static_cast<uint32_t>(std::max(1.0, std::min(std::floor(n) + bias, kLastFrameNumber))), play);
}

uint32_t ClampFrameNumber(double n) { return static_cast<uint32_t>(std::max(0.0, std::min(n, kLastFrameNumber))); }

// ActionCall: runs a frame's actions in the current target (or the clip "target:frame" names).
void RunFrameCall(VmState& vm, Value frame) {
    IClip* clip = vm.CurrentClip();
    uint32_t number = 0;
    if (frame.IsString()) {
        const FrameText at = SplitFrameTarget(vm, clip, frame.string->text);
        clip = at.clip;
        const double n = StringToNumber(at.frame, 7);
        number = !std::isnan(n) ? ClampFrameNumber(n) : clip ? clip->FrameOfLabel(at.frame) : 0;
    } else {
        const double n = vm.ToNumber(frame);
        number = std::isnan(n) ? 0 : ClampFrameNumber(n);
    }
    if (!clip || number == 0) return;
    // The called actions may remove the clip and with it the bytes: run copies, and stop once the
    // clip is gone.
    Object* clipObject = vm.ClipObject(*clip);
    std::vector<std::pair<std::vector<uint8_t>, uint8_t>> blocks;
    for (const auto& block : clip->FrameActions(number))
        blocks.emplace_back(std::vector<uint8_t>(block.bytes.begin(), block.bytes.end()), block.swfVersion);
    for (const auto& [bytes, swfVersion] : blocks) {
        if (!clipObject->clip) return;
        vm.RunNested(bytes, *clipObject->clip, swfVersion ? swfVersion : vm.version);
        if (vm.Unwinding()) return;
    }
}

}  // namespace

void RunTimelineAction(ActionRun& a) {
    VmState& vm = a.vm;
    switch (a.code) {
    case ActionCode::NextFrame: if (IClip* c = vm.CurrentClip()) c->NextFrame(); break;
    case ActionCode::PrevFrame: if (IClip* c = vm.CurrentClip()) c->PrevFrame(); break;
    case ActionCode::Play: if (IClip* c = vm.CurrentClip()) c->Play(); break;
    case ActionCode::Stop: if (IClip* c = vm.CurrentClip()) c->Stop(); break;
    case ActionCode::ToggleQuality: vm.host.ToggleQuality(); break;
    case ActionCode::StopSounds: vm.host.StopSounds(); break;
    case ActionCode::GotoFrame: {  // 0-based
        uint16_t frame = 0;
        a.payload.U16(frame);
        if (IClip* c = vm.CurrentClip()) c->GotoFrame(static_cast<uint32_t>(frame) + 1, false);
        break;
    }
    case ActionCode::GotoLabel: {
        std::string_view label;
        a.payload.Str(label);
        if (IClip* c = vm.CurrentClip()) c->GotoLabel(label, false);
        break;
    }
    case ActionCode::GotoFrame2: {
        uint8_t flags = 0;
        uint16_t bias = 0;
        a.payload.U8(flags);
        if (flags & 2) a.payload.U16(bias);
        const Value frame = vm.Pop();
        GotoFrameValue(vm, vm.CurrentClip(), frame, (flags & 1) != 0, bias);
        break;
    }
    case ActionCode::WaitForFrame: break;  // every frame is loaded
    case ActionCode::WaitForFrame2: vm.Pop(); break;
    case ActionCode::Call: RunFrameCall(vm, vm.Pop()); break;
    default: break;
    }
}

}  // namespace kestrova::avm1::detail
