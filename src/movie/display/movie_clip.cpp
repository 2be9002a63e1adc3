/*
 * Runs one timeline instance and implements the interpreter's clip interface on it. A frame change
 * takes two steps. RunFrameTags replays PlaceObject and RemoveObject tags into a depth-to-Slot map
 * without touching live objects. Reconcile then brings m_children in line with that map, keeping,
 * updating, burying or creating objects, and queues frame actions, onLoad and onUnload through the
 * player. Goto picks the starting map: moving forward starts from the live children, while a
 * rewind replays from frame 0. Script-created objects (depth kScriptDepthOffset and up, or
 * placedByScript) are kept out of timeline reconciliation.
 */
#include "movie/display/movie_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/text.h"
#include "movie/display/movie_player.h"

namespace kestrova::display {

// What one depth of the timeline holds at a frame, worked out before any object is touched.
struct MovieClip::Slot {
    uint16_t characterId = 0;
    std::string name;
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
    uint16_t ratio = 0;
    std::optional<uint16_t> clipDepth;
    // Points into the PlaceObject tag owned by the movie; it is null when the placement carried no
    // clip actions.
    const swf::ClipActions* clipActions = nullptr;
    DisplayObject* existing = nullptr;  // the live object this placement continues, if any
    bool touched = false;               // a tag changed it: its values go to `existing`
};

MovieClip::MovieClip(MoviePlayer& player, const TimelineDef& timeline, MovieClip* parent)
    : m_player(player), m_timeline(timeline), m_parent(parent) {}

MovieClip::~MovieClip() = default;

// The test is bitwise, so a mask of several events matches when any record lists any of them.
bool MovieClip::HasClipEvent(uint32_t event) const {
    return std::any_of(m_clipActions.begin(), m_clipActions.end(), [&](const auto& r) { return r.events & event; });
}

std::unique_ptr<DisplayObject> MovieClip::Instantiate(uint16_t characterId) {
    const CharacterDef* def = m_player.Library().Character(characterId);
    if (!def) return nullptr;  // an unknown id places nothing
    // The player's object limit is checked before anything is made; over the limit, nothing is
    // placed.
    if (!m_player.MayCreateObject()) return nullptr;
    std::unique_ptr<DisplayObject> object;
    if (def->sprite) {
        size_t nesting = 0;
        // Counts this clip and each of its ancestors: the root placing a sprite gives 1.
        for (MovieClip* at = this; at; at = at->m_parent) ++nesting;
        if (nesting >= kMaxClipNesting) {
            m_player.Diagnostic("clips nested too deep: a sprite is not placed");
            return nullptr;
        }
        object = std::make_unique<MovieClip>(m_player, *def->sprite, this);
    } else {
        object = std::make_unique<DisplayObject>();
        // Plain objects take the definition's bounds; clips compute theirs from their children in
        // ContentBounds.
        object->bounds = def->bounds;
    }
    object->characterId = characterId;
    object->CountIn(m_player);
    return object;
}

void MovieClip::RunFrameTags(uint32_t frame0, std::map<int32_t, Slot>& state, bool queueInit) {
    for (const swf::Tag* tag : m_timeline.Frame(frame0).tags) {
        if (auto* place = std::get_if<swf::PlaceObjectTag>(&tag->decoded)) {
            auto it = state.find(place->depth);
            Slot* slot = nullptr;
            // A move onto a filled depth keeps the slot's values and its live object unless the
            // tag names a different character.
            if (place->move && it != state.end()) {
                slot = &it->second;
                if (place->characterId && *place->characterId != slot->characterId) {
                    // Another character at the same depth: a new instance that keeps the old values.
                    slot->characterId = *place->characterId;
                    // Clearing `existing` makes Reconcile create a new instance, which still takes
                    // the carried matrix, colour and name.
                    slot->existing = nullptr;
                }
            } else {
                // A plain place, or a move onto an empty depth that names a character. A place onto
                // a busy depth replaces what was there.
                if (!place->characterId) continue;
                Slot fresh;
                fresh.characterId = *place->characterId;
                fresh.clipActions = place->clipActions ? &*place->clipActions : nullptr;
                // Assigning a fresh slot drops any earlier slot at this depth, including its live
                // object, so Reconcile removes that object.
                slot = &(state[place->depth] = fresh);
            }
            // Only fields present in the tag overwrite: a move carrying only a matrix keeps the
            // name and colour transform.
            if (place->matrix) slot->matrix = *place->matrix;
            if (place->colorTransform) slot->colorTransform = *place->colorTransform;
            if (place->ratio) slot->ratio = *place->ratio;
            if (place->name) slot->name = *place->name;
            if (place->clipDepth) slot->clipDepth = place->clipDepth;
            // Tells Reconcile that the live object must take these values.
            slot->touched = true;
        } else if (auto* remove = std::get_if<swf::RemoveObjectTag>(&tag->decoded)) {
            // Reconcile then removes the child that is no longer in the state.
            state.erase(remove->depth);
        } else if (auto* init = std::get_if<swf::DoInitActionTag>(&tag->decoded)) {
            // Every caller in this file passes true, so passed-over frames still queue their init
            // actions.
            if (queueInit) m_player.QueueInitActions(*this, init->actions, init->spriteId);
        } else if (auto* background = std::get_if<swf::SetBackgroundColorTag>(&tag->decoded)) {
            // Only the root timeline sets the background colour; the tag inside a sprite is
            // ignored.
            if (!m_parent) m_player.SetBackgroundColor(background->color);
        }
    }
}

void MovieClip::QueueFrameActions(uint32_t frame0) {
    for (const swf::Tag* tag : m_timeline.Frame(frame0).tags) {
        // Each DoAction of the frame is queued in tag order.
        if (auto* action = std::get_if<swf::DoActionTag>(&tag->decoded)) m_player.QueueFrameActions(*this, action->actions);
    }
}

void MovieClip::RemoveChildAt(int32_t depth) {
    auto it = m_children.find(depth);
    if (it == m_children.end()) return;
    // The child leaves the map before unload events are queued, so a lookup by depth no longer
    // finds it.
    std::unique_ptr<DisplayObject> child = std::move(it->second);
    m_children.erase(it);
    if (MovieClip* clip = child->AsClip()) clip->QueueUnload();
    // The player takes ownership instead of the object being destroyed here.
    m_player.Bury(std::move(child));
}

void MovieClip::QueueUnload() {
    m_removed = true;
    // The whole subtree is marked removed, and each clip gets an Unload event queued, parent
    // before children.
    m_player.QueueClipEvent(*this, swf::ClipEvent::Unload, "onUnload", true);
    for (auto& [depth, child] : m_children) {
        if (MovieClip* clip = child->AsClip()) clip->QueueUnload();
    }
}

// Brings the display list to `state`: objects that the state continues stay (and take its values
// unless a script moved them), the others go, and new ones are made. Returns through the player's
// queue: new clips show their first frame after this clip's frame actions are queued.
void MovieClip::Reconcile(std::map<int32_t, Slot>& state, bool rewind) {
    std::vector<int32_t> gone;
    for (auto& [depth, child] : m_children) {
        // Script-owned children are never removed by the timeline.
        if (depth >= kScriptDepthOffset || child->placedByScript) continue;
        auto it = state.find(depth);
        bool keep = false;
        if (it != state.end()) {
            if (rewind) {
                // Going back, an instance survives when the frame shows the same character at its
                // depth: its variables and state persist as in the classic player.
                keep = it->second.existing == nullptr && it->second.characterId == child->characterId;
                if (keep) it->second.existing = child.get();
            } else {
                // Moving forward, a child stays only if its slot still continues it; a replacing
                // place or a different character has cleared that link.
                keep = it->second.existing == child.get();
            }
        }
        if (!keep) gone.push_back(depth);
    }
    // Removal waits until the loop is done, so m_children is not erased while it is being
    // iterated.
    for (int32_t depth : gone) RemoveChildAt(depth);

    std::vector<MovieClip*> fresh;
    for (auto& [depth, slot] : state) {
        if (slot.existing) {
            // An untouched slot already matches its object.
            if (!slot.touched) continue;
            DisplayObject& object = *slot.existing;
            // Once a script has moved the object, the timeline's matrix and colour no longer
            // apply, but ratio, clip depth and name still do.
            if (!object.transformedByScript) {
                object.matrix = slot.matrix;
                object.colorTransform = slot.colorTransform;
            }
            object.ratio = slot.ratio;
            object.clipDepth = slot.clipDepth;
            // An empty name in the slot keeps the object's current name.
            if (!slot.name.empty()) object.name = slot.name;
            continue;
        }
        if (m_children.count(depth)) RemoveChildAt(depth);  // only a script object could be here
        auto object = Instantiate(slot.characterId);
        // When creation fails (unknown id, object limit, nesting) the depth stays empty and the
        // slot keeps no object.
        if (!object) continue;
        object->depth = depth;
        object->name = slot.name;
        object->matrix = slot.matrix;
        object->colorTransform = slot.colorTransform;
        object->ratio = slot.ratio;
        object->clipDepth = slot.clipDepth;
        if (MovieClip* clip = object->AsClip()) {
            if (slot.clipActions) clip->SetClipActions(slot.clipActions->records);
            fresh.push_back(clip);
        }
        // Records the new object in the state so the slot now refers to it.
        slot.existing = object.get();
        m_children[depth] = std::move(object);
    }
    // This clip's actions are queued before any new child enters its first frame, so the parent's
    // frame script runs first.
    QueueFrameActions(m_frame);
    for (MovieClip* clip : fresh) {
        // Clips already marked removed do not enter their first frame and get no onLoad.
        if (clip->Removed()) continue;
        clip->EnterFirstFrame();
        m_player.QueueClipEvent(*clip, swf::ClipEvent::Load, "onLoad");
    }
}

void MovieClip::EnterFirstFrame() {
    std::map<int32_t, Slot> state;
    // Frame 0 is built from an empty state, so every child is new.
    m_frame = 0;
    RunFrameTags(0, state, true);
    Reconcile(state, false);
}

void MovieClip::Goto(uint32_t frame0) {
    // The frame is clamped to the last one: 10 on a 5-frame clip becomes 4.
    frame0 = std::min(frame0, FrameCount() - 1);
    if (frame0 == m_frame || m_removed) return;  // a removed clip waits to be freed: it shows nothing
    std::map<int32_t, Slot> state;
    // A rewind replays from frame 0 with an empty state; moving forward starts from the live
    // children and replays only the later frames.
    bool rewind = frame0 < m_frame;
    uint32_t from = 0;
    if (!rewind) {
        for (auto& [depth, child] : m_children) {
            if (depth >= kScriptDepthOffset || child->placedByScript) continue;
            Slot slot;
            slot.characterId = child->characterId;
            slot.name = child->name;
            slot.matrix = child->matrix;
            slot.colorTransform = child->colorTransform;
            slot.ratio = child->ratio;
            slot.clipDepth = child->clipDepth;
            // With `existing` set, Reconcile keeps this child unless a later tag replaces it.
            slot.existing = child.get();
            state[depth] = slot;
        }
        from = m_frame + 1;
    }
    // Frames passed over apply their display list tags (and init actions) but not their actions.
    for (uint32_t f = from; f <= frame0; ++f) RunFrameTags(f, state, true);
    m_frame = frame0;
    Reconcile(state, rewind);
}

void MovieClip::AdvanceFrame(bool loop) {
    // A clip of one frame never moves and keeps its playing state.
    if (FrameCount() <= 1) return;
    if (m_frame + 1 < FrameCount()) {
        Goto(m_frame + 1);
    } else if (loop) {
        Goto(0);
    } else {
        // Without looping, the clip stays on its last frame and stops.
        m_playing = false;
    }
}

std::optional<swf::Rect> MovieClip::ContentBounds() const {
    std::optional<swf::Rect> total;
    for (const auto& [depth, child] : m_children) {
        // Child clips recurse; plain objects use their definition's bounds; objects with neither
        // are skipped.
        std::optional<swf::Rect> inner = child->AsClip() ? child->AsClip()->ContentBounds() : child->bounds;
        if (!inner) continue;
        const swf::Matrix& m = child->matrix;
        double xs[2] = {double(inner->xMin), double(inner->xMax)}, ys[2] = {double(inner->yMin), double(inner->yMax)};
        for (double x : xs) {
            for (double y : ys) {
                // Scale and skew are 16.16 fixed point and translation is in twips. A scaleX of
                // 131072 (2.0) maps x = 100 with translateX 40 to 240. All four corners are mapped
                // to build the box.
                auto tx = static_cast<int32_t>(std::lround((m.scaleX * x + m.rotateSkew1 * y) / 65536.0 + m.translateX));
                auto ty = static_cast<int32_t>(std::lround((m.rotateSkew0 * x + m.scaleY * y) / 65536.0 + m.translateY));
                // The first mapped corner seeds the box.
                if (!total) total = swf::Rect{tx, tx, ty, ty};
                total->xMin = std::min(total->xMin, tx);
                total->xMax = std::max(total->xMax, tx);
                total->yMin = std::min(total->yMin, ty);
                total->yMax = std::max(total->yMax, ty);
            }
        }
    }
    // Empty when no child has bounds.
    return total;
}

// --- avm1::IClip ---

avm1::IClip* MovieClip::Parent() { return m_parent; }

avm1::IClip* MovieClip::LevelRoot() {
    MovieClip* at = this;
    while (at->m_parent) at = at->m_parent;
    return at;
}

avm1::IClip* MovieClip::ChildByName(std::string_view wanted, bool caseSensitive) {
    for (auto& [depth, child] : m_children) {
        MovieClip* clip = child->AsClip();
        if (!clip) continue;
        if (caseSensitive ? clip->name == wanted : EqualsNoCase(clip->name, wanted)) return clip;
    }
    return nullptr;
}

namespace {

// Converts 16.16 fixed point: 65536 becomes 1.0.
double Fixed(int32_t v) { return v / 65536.0; }
// Clamping to the 16.16 range keeps the scaled value within int32.
int32_t ToFixed(double v) { return static_cast<int32_t>(std::lround(std::clamp(v, -32768.0, 32767.0) * 65536.0)); }
constexpr double kDegrees = 180.0 / std::numbers::pi;

}  // namespace

double MovieClip::GetProperty(avm1::ClipProperty property) {
    using P = avm1::ClipProperty;
    double a = Fixed(matrix.scaleX), b = Fixed(matrix.rotateSkew0), c = Fixed(matrix.rotateSkew1), d = Fixed(matrix.scaleY);
    switch (property) {
    // Twips to pixels at 20 twips per pixel: translateX 200 gives 10.
    case P::X: return matrix.translateX / 20.0;
    case P::Y: return matrix.translateY / 20.0;
    // Length of the first matrix column times 100: a = 0.5 and b = 0 give 50.
    case P::XScale: return std::sqrt(a * a + b * b) * 100.0;
    case P::YScale: return std::sqrt(c * c + d * d) * 100.0;
    // Taken from the first column: a = 0 and b = 1 give 90.
    case P::Rotation: return std::atan2(b, a) * kDegrees;
    // alphaMult 256 gives 100.
    case P::Alpha: return colorTransform.alphaMult * 100.0 / 256.0;
    case P::Visible: return visible ? 1 : 0;
    // m_frame counts from 0, while scripts count from 1.
    case P::CurrentFrame: return m_frame + 1.0;
    case P::TotalFrames:
    case P::FramesLoaded: return FrameCount();
    case P::Width:
    case P::Height: {
        auto inner = ContentBounds();
        if (!inner) return 0;
        // Bounds of the content as the parent sees it (through this clip's matrix).
        double xs[2] = {double(inner->xMin), double(inner->xMax)}, ys[2] = {double(inner->yMin), double(inner->yMax)};
        double lo = 1e300, hi = -1e300;
        for (double x : xs) {
            for (double y : ys) {
                // Translation drops out of the size. Content 200 twips wide at scale 1 gives a
                // width of 10.
                double v = property == P::Width ? a * x + c * y : b * x + d * y;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        return (hi - lo) / 20.0;
    }
    default: return 0;
    }
}

void MovieClip::SetProperty(avm1::ClipProperty property, double value) {
    using P = avm1::ClipProperty;
    // NaN leaves the clip unchanged.
    if (std::isnan(value)) return;
    // The current scale and rotation are read first, so setting one of them keeps the others; the
    // matrix is rebuilt from scale and rotation alone.
    double xScale = GetProperty(P::XScale) / 100.0, yScale = GetProperty(P::YScale) / 100.0;
    double rotation = GetProperty(P::Rotation) / kDegrees;
    auto setScaleRotation = [&](double sx, double sy, double r) {
        // sx = 1, sy = 1 and r = 90 degrees give scaleX 0, rotateSkew0 65536, rotateSkew1 -65536
        // and scaleY 0.
        matrix.scaleX = ToFixed(sx * std::cos(r));
        matrix.rotateSkew0 = ToFixed(sx * std::sin(r));
        matrix.rotateSkew1 = ToFixed(-sy * std::sin(r));
        matrix.scaleY = ToFixed(sy * std::cos(r));
    };
    switch (property) {
    // Pixels to twips, clamped to plus or minus 1e7 pixels: 10 gives 200.
    case P::X: matrix.translateX = static_cast<int32_t>(std::lround(std::clamp(value, -1e7, 1e7) * 20)); break;
    case P::Y: matrix.translateY = static_cast<int32_t>(std::lround(std::clamp(value, -1e7, 1e7) * 20)); break;
    case P::XScale: setScaleRotation(value / 100.0, yScale, rotation); break;
    case P::YScale: setScaleRotation(xScale, value / 100.0, rotation); break;
    case P::Rotation: setScaleRotation(xScale, yScale, value / kDegrees); break;
    case P::Alpha:
        // Percent to alphaMult: 50 gives 128.
        colorTransform.alphaMult = static_cast<int16_t>(std::lround(std::clamp(value, -12800.0, 12700.0) * 2.56));
        break;
    // Returns without marking the clip, so the timeline keeps moving a clip whose visibility was
    // set.
    case P::Visible: visible = value != 0; return;
    case P::Width:
    case P::Height: {
        double now = GetProperty(property);
        // A size is set by scaling relative to the current one: width 100 set to 50 halves xScale.
        // Empty content or a negative value leaves the clip as it is.
        if (now <= 0 || value < 0) return;
        if (property == P::Width) setScaleRotation(xScale * value / now, yScale, rotation);
        else setScaleRotation(xScale, yScale * value / now, rotation);
        break;
    }
    default: return;
    }
    // From now on Reconcile leaves this clip's matrix and colour transform alone.
    transformedByScript = true;
}

std::string MovieClip::Url() const { return m_player.Url(); }

void MovieClip::GotoFrame(uint32_t frame, bool play) {
    // Script frames count from 1; frame 0 is treated as frame 1.
    Goto(frame == 0 ? 0 : frame - 1);
    m_playing = play;
}

bool MovieClip::GotoLabel(std::string_view label, bool play) {
    auto frame = m_timeline.FrameOfLabel(label);
    if (!frame) return false;
    Goto(*frame);
    m_playing = play;
    return true;
}

void MovieClip::NextFrame() {
    // On the last frame the clip stays where it is but still stops.
    if (m_frame + 1 < FrameCount()) Goto(m_frame + 1);
    m_playing = false;
}

void MovieClip::PrevFrame() {
    if (m_frame > 0) Goto(m_frame - 1);
    m_playing = false;
}

uint32_t MovieClip::FrameOfLabel(std::string_view label) {
    auto frame = m_timeline.FrameOfLabel(label);
    // Returns the 1-based frame, or 0 when there is no such label.
    return frame ? *frame + 1 : 0;
}

std::vector<avm1::FrameActionBlock> MovieClip::FrameActions(uint32_t frame) {
    std::vector<avm1::FrameActionBlock> blocks;
    // The frame is 1-based; 0 or a frame past the end gives no blocks.
    if (frame == 0 || frame > FrameCount()) return blocks;
    for (const swf::Tag* tag : m_timeline.Frame(frame - 1).tags) {
        if (auto* action = std::get_if<swf::DoActionTag>(&tag->decoded)) {
            // Every block carries the movie's version.
            blocks.push_back({action->actions, m_player.Version()});
        }
    }
    return blocks;
}

uint32_t MovieClip::BytesLoaded() { return BytesTotal(); }

// The whole movie image counts as loaded, so BytesLoaded always equals this.
uint32_t MovieClip::BytesTotal() { return static_cast<uint32_t>(m_player.Library().Movie().Image().size()); }

avm1::IClip* MovieClip::Duplicate(std::string_view newName, int depth) {
    // The root and removed clips cannot be duplicated.
    if (!m_parent || m_removed) return nullptr;
    // The script depth is clamped to -16384..1<<20, then offset: depth 10 becomes 16394, and
    // -16384 becomes 0.
    int32_t at = static_cast<int32_t>(std::clamp(depth, -kScriptDepthOffset, 1 << 20)) + kScriptDepthOffset;
    // The parent makes the copy from this clip's character, so the copy is a sibling.
    auto copy = m_parent->Instantiate(characterId);
    if (!copy || !copy->AsClip()) return nullptr;
    // Whatever sits at the target depth goes only once the copy exists.
    m_parent->RemoveChildAt(at);
    MovieClip* clip = copy->AsClip();
    clip->depth = at;
    clip->name = std::string(newName);
    clip->matrix = matrix;
    clip->colorTransform = colorTransform;
    clip->visible = visible;
    clip->placedByScript = true;
    // The copy takes this clip's event handlers but starts at frame 0, not at this clip's frame.
    clip->m_clipActions = m_clipActions;
    m_parent->m_children[at] = std::move(copy);
    clip->EnterFirstFrame();
    m_player.QueueClipEvent(*clip, swf::ClipEvent::Load, "onLoad");
    return clip;
}

bool MovieClip::Remove() {
    // Only clips a script made (depth 0 and up for scripts) can be removed by a script.
    if (!m_parent || !placedByScript || m_removed) return false;
    // The clip is removed from its parent at its own depth and buried with its subtree.
    m_parent->RemoveChildAt(depth);
    return true;
}

}  // namespace kestrova::display
