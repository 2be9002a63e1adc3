#pragma once
// A sprite instance or the movie's root: a timeline playing over its own display list. It is what
// scripts see as a movie clip (avm1::IClip).

#include <map>
#include <memory>
#include <vector>

#include "movie/avm1/clip.h"
#include "movie/display/display_object.h"
#include "movie/display/timeline.h"
#include "movie/swf/tags.h"

namespace kestrova::display {

class MoviePlayer;

class MovieClip final : public DisplayObject, public avm1::IClip {
public:
    MovieClip(MoviePlayer& player, const TimelineDef& timeline, MovieClip* parent);
    ~MovieClip() override;

    MovieClip* AsClip() override { return this; }

    // --- timeline, 0-based frames ---
    uint32_t CurrentFrame0() const { return m_frame; }
    uint32_t FrameCount() const { return m_timeline.FrameCount(); }
    bool IsPlaying() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }
    // Shows the first frame of a clip just placed: its tags, its actions, its children.
    void EnterFirstFrame();
    // One step of playback: the next frame, looping to the first when the clip is a sprite or when
    // `loop` says so; a root without loop stops on its last frame. Clips of one frame stay put.
    void AdvanceFrame(bool loop);
    // Moves to a frame (clamped) the way a goto does: the display list is rebuilt to what that frame
    // shows and only the target frame's actions run. Going to the frame shown does nothing.
    void Goto(uint32_t frame0);
    // Runs the unload handlers of this clip and of the clips inside it, deepest last.
    void QueueUnload();

    // --- display list ---
    const std::map<int32_t, std::unique_ptr<DisplayObject>>& Children() const { return m_children; }
    MovieClip* ParentClip() const { return m_parent; }
    bool Removed() const { return m_removed; }
    const std::vector<swf::ClipActionRecord>& ClipActions() const { return m_clipActions; }
    void SetClipActions(std::vector<swf::ClipActionRecord> actions) { m_clipActions = std::move(actions); }
    bool HasClipEvent(uint32_t event) const;
    // Takes a child out of the list (it goes to the player's graveyard, alive until the frame ends).
    void RemoveChildAt(int32_t depth);
    // Bounds in this clip's coordinates (twips), from shapes below it; nothing when empty.
    std::optional<swf::Rect> ContentBounds() const;

    // --- avm1::IClip ---
    IClip* Parent() override;
    IClip* ChildByName(std::string_view name, bool caseSensitive) override;
    IClip* LevelRoot() override;
    int Level() const override { return 0; }
    std::string Name() const override { return name; }
    void SetName(std::string_view newName) override { name = std::string(newName); }
    double GetProperty(avm1::ClipProperty property) override;
    void SetProperty(avm1::ClipProperty property, double value) override;
    std::string Url() const override;
    void Play() override { m_playing = true; }
    void Stop() override { m_playing = false; }
    void GotoFrame(uint32_t frame, bool play) override;
    bool GotoLabel(std::string_view label, bool play) override;
    void NextFrame() override;
    void PrevFrame() override;
    uint32_t FrameOfLabel(std::string_view label) override;
    std::vector<avm1::FrameActionBlock> FrameActions(uint32_t frame) override;
    uint32_t BytesLoaded() override;
    uint32_t BytesTotal() override;
    IClip* Duplicate(std::string_view newName, int depth) override;
    bool Remove() override;
    avm1::ClipScriptSlot& ScriptSlot() override { return m_slot; }

private:
    struct Slot;
    void RunFrameTags(uint32_t frame0, std::map<int32_t, Slot>& state, bool queueInit);
    void Reconcile(std::map<int32_t, Slot>& state, bool rewind);
    void QueueFrameActions(uint32_t frame0);
    std::unique_ptr<DisplayObject> Instantiate(uint16_t characterId);

    MoviePlayer& m_player;
    const TimelineDef& m_timeline;
    MovieClip* m_parent;
    uint32_t m_frame = 0;
    bool m_playing = true;
    bool m_removed = false;
    std::map<int32_t, std::unique_ptr<DisplayObject>> m_children;
    std::vector<swf::ClipActionRecord> m_clipActions;
    avm1::ClipScriptSlot m_slot;

    friend class MoviePlayer;
};

}  // namespace kestrova::display
