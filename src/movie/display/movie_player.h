#pragma once
// Plays a loaded movie: the root clip, the clock, and the queue that runs a frame's actions in order.
//
// One frame (Tick) goes like this, parent before children and lower depths first:
//   1. every clip that existed when the frame began gets its enterFrame handlers queued, then, when
//      it plays, moves to its next frame: display list tags apply at once, the frame's DoInitAction
//      blocks go to the init queue and its DoAction blocks to the action queue;
//   2. clips placed by that frame show their first frame at once: their actions are queued after
//      the actions of the frame that placed them, then their load handlers;
//   3. the init queue runs before the action queue; actions queued while they run (a goto's target
//      frame, new clips) run in the same frame, in order;
//   4. setInterval callbacks due by the movie clock run; clips removed during the frame are freed.
// The classic player documents little of this; where it is silent we chose parent-first order
// (a parent's frame script runs before the scripts of the clips it places) and "load after the
// clip's own first-frame actions".

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "movie/display/library.h"
#include "movie/display/movie_clip.h"
#include "movie/display/script_runner.h"

namespace kestrova::display {

// A movie built to blow up (a sprite placing itself, a goto loop between two frame scripts) hits
// these instead of the memory or the clock.
inline constexpr size_t kMaxDisplayObjects = 100000;
inline constexpr size_t kMaxClipNesting = 64;
inline constexpr size_t kMaxQueuedRunsPerFrame = 200000;

class MoviePlayer {
public:
    MoviePlayer(std::unique_ptr<MovieLibrary> library, IScriptRunner& runner);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Shows the first frame and runs its actions. Call once.
    void Start();
    // Advances the movie clock; runs one Tick per frame interval that has passed.
    // Returns the number of frames run.
    uint32_t Advance(uint32_t milliseconds);
    // One frame of the whole movie, as above.
    void Tick();
    // The control's FrameNum write and Play/Stop act on the root.
    void GotoFrame(uint32_t frame0);

    MovieClip& Root() { return *m_root; }
    const MovieClip& Root() const { return *m_root; }
    const MovieLibrary& Library() const { return *m_library; }
    uint8_t Version() const { return m_library->Version(); }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    uint32_t MovieTimeMs() const { return m_timeMs; }
    swf::Rgba BackgroundColor() const { return m_background; }
    void SetBackgroundColor(swf::Rgba color) { m_background = color; }
    const std::string& Url() const { return m_url; }
    void SetUrl(std::string url) { m_url = std::move(url); }
    uint64_t FramesRun() const { return m_framesRun; }
    // Engine messages (limits hit, damaged structure); not trace output.
    void SetDiagnostic(std::function<void(const std::string&)> sink) { m_diagnostic = std::move(sink); }
    void Diagnostic(const std::string& text);

    // --- used by clips ---
    void QueueFrameActions(MovieClip& clip, swf::Bytes actions);
    void QueueInitActions(MovieClip& clip, swf::Bytes actions, uint16_t spriteId);
    // Queues the clip's onClipEvent handlers for `event` and, when named, the script method.
    void QueueClipEvent(MovieClip& clip, uint32_t event, const char* method, bool evenIfRemoved = false);
    void Bury(std::unique_ptr<DisplayObject> object);
    // Runs the queues empty. Safe to call from inside a script (a host callback): it then does
    // nothing and the outer run goes on.
    void RunQueue();
    // False when one more object would pass kMaxDisplayObjects (reported once).
    bool MayCreateObject();
    void ObjectCreated() { ++m_objectCount; }
    void ObjectDestroyed() { --m_objectCount; }

private:
    struct Queued {
        enum class Kind : uint8_t { Frame, Init, Event, Method } kind;
        MovieClip* clip;
        swf::Bytes actions;
        const char* method;
        bool evenIfRemoved;
    };
    void Run(const Queued& item);
    void CollectTickOrder(MovieClip& clip, std::vector<MovieClip*>& out);

    std::unique_ptr<MovieLibrary> m_library;
    IScriptRunner& m_runner;
    std::unique_ptr<MovieClip> m_root;
    std::deque<Queued> m_initQueue;
    std::deque<Queued> m_queue;
    std::vector<std::unique_ptr<DisplayObject>> m_graveyard;
    std::set<uint16_t> m_initDone;
    bool m_runningQueue = false;
    bool m_loop = true;
    bool m_started = false;
    uint32_t m_timeMs = 0;
    uint64_t m_clockAccumulator = 0;  // milliseconds times the 8.8 frame rate
    uint64_t m_framesRun = 0;
    size_t m_objectCount = 0;
    bool m_reportedObjectLimit = false;
    swf::Rgba m_background{255, 255, 255, 255};
    std::string m_url;
    std::function<void(const std::string&)> m_diagnostic;

    friend class MovieClip;
};

}  // namespace kestrova::display
