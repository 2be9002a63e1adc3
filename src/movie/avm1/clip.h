// The movie clip as scripts see it. The display side (src/movie/display) implements IClip for every
// sprite instance and for each level's root; the interpreter only ever talks to clips through this.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::avm1 {

namespace detail {
class Object;
class ClipRegistry;
}  // namespace detail

// Property numbers in the order GetProperty/SetProperty use them in action bytes.
enum class ClipProperty : uint8_t {
    X = 0, Y = 1, XScale = 2, YScale = 3, CurrentFrame = 4, TotalFrames = 5, Alpha = 6, Visible = 7,
    Width = 8, Height = 9, Rotation = 10, Target = 11, FramesLoaded = 12, Name = 13, DropTarget = 14,
    Url = 15, HighQuality = 16, FocusRect = 17, SoundBufTime = 18, Quality = 19, XMouse = 20, YMouse = 21,
    Count = 22
};

// Where the interpreter keeps a clip's script object (its variables, its onEnterFrame and so on). The
// display side gives every clip one of these as a plain member and returns it from IClip::ScriptSlot();
// it never looks inside. When the clip (and so the slot) is destroyed, the script object is detached:
// scripts still holding it see a clip-less object, never a dangling clip. The slot may outlive the
// Interpreter or die before it; both orders are safe.
class ClipScriptSlot {
public:
    ClipScriptSlot() = default;
    ~ClipScriptSlot();
    ClipScriptSlot(const ClipScriptSlot&) = delete;
    ClipScriptSlot& operator=(const ClipScriptSlot&) = delete;

private:
    friend class detail::ClipRegistry;
    detail::Object* m_object = nullptr;
    detail::ClipRegistry* m_registry = nullptr;
};

// One block of action bytes placed on a frame (a DoAction tag), for ActionCall ("call frame").
struct FrameActionBlock {
    std::span<const uint8_t> bytes;
    uint8_t swfVersion = 0;
};

class IClip {
public:
    virtual ~IClip() = default;

    // --- tree ---
    // The clip holding this one; null for a level's root.
    virtual IClip* Parent() = 0;
    // A direct child by instance name. Movies of SWF 7 and later match names exactly; earlier ones
    // ignore ASCII case (caseSensitive = false). Null when there is none.
    virtual IClip* ChildByName(std::string_view name, bool caseSensitive) = 0;
    // The root of the level this clip lives on (what `_root` means for a script in this clip).
    virtual IClip* LevelRoot() = 0;
    // The level number of this clip's level (0 for `_level0`).
    virtual int Level() const = 0;
    // Instance name ("" for a level root or an unnamed instance). Slash and dot target paths
    // ("/a/b" for _target, "_level0.a.b" for String(clip)) are built by the interpreter from
    // Name(), Parent() and Level(); see SlashPath/DotPath below.
    virtual std::string Name() const = 0;
    virtual void SetName(std::string_view name) = 0;

    // --- properties ---
    // Numeric properties: X, Y, XScale, YScale (percent), CurrentFrame, TotalFrames, FramesLoaded
    // (1-based frame numbers), Alpha (percent), Visible (1 or 0), Width, Height (pixels), Rotation
    // (degrees), XMouse, YMouse (pixels, this clip's coordinates). Other numbers are answered by the
    // interpreter (Target, Name, Quality, ...) and never asked for here; return 0 for them.
    virtual double GetProperty(ClipProperty property) = 0;
    // Writable ones: X, Y, XScale, YScale, Alpha, Visible, Width, Height, Rotation. The value is
    // already a number (NaN possible: keep the old value then). Others: ignore.
    virtual void SetProperty(ClipProperty property, double value) = 0;
    // The drop target's slash path ("" when none) and the URL the clip's movie came from.
    virtual std::string DropTarget() const { return {}; }
    virtual std::string Url() const { return {}; }

    // --- timeline --- frame numbers are 1-based like _currentframe. Going past the last frame is
    // clamped by the clip; frame 0 or below means frame 1.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void GotoFrame(uint32_t frame, bool play) = 0;
    // False when the label does not exist (the clip then stays where it is).
    virtual bool GotoLabel(std::string_view label, bool play) = 0;
    virtual void NextFrame() = 0;
    virtual void PrevFrame() = 0;
    // Frame number of a label, 0 when none; used by ActionCall and WaitForFrame.
    virtual uint32_t FrameOfLabel(std::string_view label) = 0;
    // The action blocks of one frame, for ActionCall. The bytes must stay valid until the call returns.
    virtual std::vector<FrameActionBlock> FrameActions(uint32_t frame) { return {}; }

    // --- loading ---
    virtual uint32_t BytesLoaded() = 0;
    virtual uint32_t BytesTotal() = 0;

    // --- creating and removing clips (optional: the defaults say "not supported") ---
    // A copy of this clip under the same parent with a new name and depth; null when not supported.
    virtual IClip* Duplicate(std::string_view newName, int depth) { return nullptr; }
    // Remove this clip from its parent. The clip may be destroyed right after the script action that
    // asked for it, so the interpreter never touches it afterwards.
    virtual bool Remove() { return false; }

    // --- the script object ---
    virtual ClipScriptSlot& ScriptSlot() = 0;
};

// "/a/b" (slash form, what _target answers; "/" for _level0's root, "_level1/a" on other levels).
std::string SlashPath(IClip& clip);
// "_level0.a.b" (dot form, what String(clip) and trace(clip) print).
std::string DotPath(IClip& clip);

}  // namespace kestrova::avm1
