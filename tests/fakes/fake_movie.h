// A clip tree and a host for interpreter tests: clips record what the script asked of them.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "movie/avm1/clip.h"
#include "movie/avm1/detail/value.h"
#include "movie/avm1/interpreter.h"
#include "movie/avm1/movie_host.h"
#include "tools/swfwriter/action_assembler.h"

namespace kestrova::avm1::testing {

// FakeClip is a node in a tree that owns its children. It stores properties in an array indexed by
// ClipProperty and appends each navigation call to log as text, so tests can check the order of
// calls.
class FakeClip : public IClip {
public:
    // A new clip starts at scale 100, alpha 100 and visible 1; every other property starts at 0.
    FakeClip(std::string name, FakeClip* parent, int level = 0) : m_name(std::move(name)), m_parent(parent), m_level(level) {
        m_props[static_cast<int>(ClipProperty::XScale)] = 100;
        m_props[static_cast<int>(ClipProperty::YScale)] = 100;
        m_props[static_cast<int>(ClipProperty::Alpha)] = 100;
        m_props[static_cast<int>(ClipProperty::Visible)] = 1;
    }
    FakeClip& AddChild(const std::string& name) {
        // The children are held through unique_ptr, so the returned reference stays valid when
        // later children are added.
        m_children.push_back(std::make_unique<FakeClip>(name, this, m_level));
        return *m_children.back();
    }
    IClip* Parent() override { return m_parent; }
    // The first child in insertion order wins. After Duplicate, two siblings can share a name.
    IClip* ChildByName(std::string_view name, bool caseSensitive) override {
        for (auto& c : m_children)
            if (caseSensitive ? c->m_name == name : EqualsNoCase(c->m_name, name)) return c.get();
        return nullptr;
    }
    // Walks the parents up to the top, which is the clip with no parent.
    IClip* LevelRoot() override { return m_parent ? m_parent->LevelRoot() : this; }
    int Level() const override { return m_level; }
    std::string Name() const override { return m_name; }
    void SetName(std::string_view name) override { m_name = std::string(name); }
    double GetProperty(ClipProperty p) override {
        // The frame properties come from the public fields, not the array, so SetProperty on them
        // has no effect on what is read back.
        if (p == ClipProperty::CurrentFrame) return currentFrame;
        if (p == ClipProperty::TotalFrames || p == ClipProperty::FramesLoaded) return totalFrames;
        return m_props[static_cast<int>(p)];
    }
    void SetProperty(ClipProperty p, double v) override { m_props[static_cast<int>(p)] = v; }
    void Play() override { log.push_back("play"); playing = true; }
    void Stop() override { log.push_back("stop"); playing = false; }
    void GotoFrame(uint32_t frame, bool play) override {
        log.push_back("goto " + std::to_string(frame) + (play ? " play" : " stop"));
        // The frame is clamped, so goto 25 with totalFrames 10 leaves currentFrame at 10.
        currentFrame = std::min(frame, totalFrames);
        playing = play;
    }
    // Only logs the call and reports whether the label is known; currentFrame does not move.
    bool GotoLabel(std::string_view label, bool play) override {
        log.push_back("label " + std::string(label) + (play ? " play" : " stop"));
        return labels.count(std::string(label)) != 0;
    }
    // NextFrame and PrevFrame only log and leave currentFrame as it is.
    void NextFrame() override { log.push_back("next"); }
    void PrevFrame() override { log.push_back("prev"); }
    uint32_t FrameOfLabel(std::string_view label) override {
        auto it = labels.find(std::string(label));
        return it == labels.end() ? 0 : it->second;
    }
    std::vector<FrameActionBlock> FrameActions(uint32_t frame) override {
        auto it = frameActions.find(frame);
        if (it == frameActions.end()) return {};
        // A frame has at most one action block, built from the bytes stored for that frame.
        return {FrameActionBlock{it->second, 7}};
    }
    uint32_t BytesLoaded() override { return 1234; }
    uint32_t BytesTotal() override { return 5678; }
    // The copy goes under the same parent with the properties copied; depth is ignored. Log,
    // labels, frame actions and children are not copied. The root cannot be duplicated.
    IClip* Duplicate(std::string_view newName, int depth) override {
        if (!m_parent) return nullptr;
        FakeClip& copy = m_parent->AddChild(std::string(newName));
        copy.m_props = m_props;
        return &copy;
    }
    // After a true result this clip no longer exists, so neither this code nor the caller may
    // touch its members again.
    bool Remove() override {
        if (!m_parent) return false;
        auto& siblings = m_parent->m_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == this) {
                siblings.erase(it);  // destroys this clip
                return true;
            }
        return false;
    }
    ClipScriptSlot& ScriptSlot() override { return m_slot; }

    std::vector<std::string> log;
    bool playing = true;
    uint32_t currentFrame = 1;
    uint32_t totalFrames = 10;
    std::map<std::string, uint32_t> labels;
    std::map<uint32_t, std::vector<uint8_t>> frameActions;

private:
    std::string m_name;
    FakeClip* m_parent;
    int m_level;
    std::array<double, static_cast<size_t>(ClipProperty::Count)> m_props{};
    std::vector<std::unique_ptr<FakeClip>> m_children;
    ClipScriptSlot m_slot;  // last member: detaches before the rest goes
};

// FakeHost records traces, getURL requests and engine messages in order. Level returns null for
// any level missing from the map.
class FakeHost : public IMovieHost {
public:
    void Trace(std::string_view text) override { traces.emplace_back(text); }
    void GetUrl(const GetUrlRequest& r) override { urls.push_back(r); }
    uint32_t MovieTimeMs() override { return timeMs; }
    IClip* Level(int level) override {
        auto it = levels.find(level);
        return it == levels.end() ? nullptr : it->second;
    }
    uint8_t SwfVersion() override { return version; }
    void EngineMessage(std::string_view text) override { messages.emplace_back(text); }

    std::vector<std::string> traces;
    std::vector<GetUrlRequest> urls;
    std::vector<std::string> messages;
    uint32_t timeMs = 0;
    uint8_t version = 7;
    std::map<int, IClip*> levels;
};

// A movie with _level0 holding a child "mc" (which holds "inner"), an interpreter and a host.
struct Movie {
    // MakeHost runs inside vm's initializer, which works only because host and root are declared
    // before vm and are built first. Moving vm above them would hand the interpreter unbuilt
    // objects.
    explicit Movie(uint8_t version = 7, Limits limits = {}) : vm(MakeHost(version), limits) {
        mc = &root.AddChild("mc");
        inner = &mc->AddChild("inner");
        // A fixed seed makes random results repeat from run to run.
        vm.SetRandomSeed(42);
    }
    FakeHost& MakeHost(uint8_t version) {
        host.version = version;
        host.levels[0] = &root;
        return host;
    }
    // A version of 0 means the host's version is used.
    std::vector<std::string> Run(const swfwriter::ActionAssembler& a, uint8_t version = 0) {
        return RunIn(root, a, version);
    }
    std::vector<std::string> RunIn(FakeClip& clip, const swfwriter::ActionAssembler& a, uint8_t version = 0) {
        // The traces are cleared first, so the returned list holds only this run's traces.
        host.traces.clear();
        const auto bytes = a.Bytes();
        vm.RunFrameActions(bytes, clip, version ? version : host.version);
        return host.traces;
    }

    FakeHost host;
    FakeClip root{"", nullptr};
    FakeClip* mc;
    FakeClip* inner;
    Interpreter vm;
};

}  // namespace kestrova::avm1::testing
