#include "movie/display/movie_player.h"

namespace kestrova::display {

namespace {

// A movie that declares no frame rate plays at this one (a choice: the header gives nothing to go by).
constexpr uint16_t kFallbackRate = 12 << 8;
// One frame interval in the accumulator's units: 1000 ms times 256 (the rate is 8.8 fixed point).
constexpr uint64_t kFrameUnits = 1000ull * 256;

}  // namespace

MoviePlayer::MoviePlayer(std::unique_ptr<MovieLibrary> library, IScriptRunner& runner)
    : m_library(std::move(library)), m_runner(runner) {
    m_root = std::make_unique<MovieClip>(*this, m_library->RootTimeline(), nullptr);
}

MoviePlayer::~MoviePlayer() {
    m_queue.clear();
    m_initQueue.clear();
    m_graveyard.clear();
    m_root.reset();
}

void MoviePlayer::Diagnostic(const std::string& text) {
    if (m_diagnostic) m_diagnostic(text);
}

void MoviePlayer::Start() {
    if (m_started) return;
    m_started = true;
    m_root->EnterFirstFrame();
    RunQueue();
    m_runner.RunIntervals(m_timeMs);
}

uint32_t MoviePlayer::Advance(uint32_t milliseconds) {
    if (!m_started) Start();
    uint16_t rate = m_library->Movie().Header().frameRate;
    if (rate == 0) rate = kFallbackRate;
    uint32_t frames = 0;
    // The clock moves a frame interval at a time so that getTimer agrees with the frame it runs in.
    uint64_t remaining = milliseconds;
    while (remaining > 0) {
        uint64_t toNext = (kFrameUnits - m_clockAccumulator + rate - 1) / rate;  // whole ms to the next frame
        uint64_t step = std::min(remaining, std::max<uint64_t>(toNext, 1));
        m_timeMs += static_cast<uint32_t>(step);
        remaining -= step;
        m_clockAccumulator += step * rate;
        while (m_clockAccumulator >= kFrameUnits) {
            m_clockAccumulator -= kFrameUnits;
            Tick();
            ++frames;
        }
    }
    return frames;
}

void MoviePlayer::CollectTickOrder(MovieClip& clip, std::vector<MovieClip*>& out) {
    out.push_back(&clip);
    for (auto& [depth, child] : clip.m_children) {
        if (MovieClip* c = child->AsClip()) CollectTickOrder(*c, out);
    }
}

void MoviePlayer::Tick() {
    if (!m_started) Start();
    ++m_framesRun;
    std::vector<MovieClip*> order;
    order.reserve(m_objectCount + 1);
    CollectTickOrder(*m_root, order);
    // Clips removed while the frame advances stay alive in the graveyard until RunQueue ends,
    // so the pointers gathered above stay valid; removed ones are skipped.
    for (MovieClip* clip : order) {
        if (clip->Removed()) continue;
        QueueClipEvent(*clip, swf::ClipEvent::EnterFrame, "onEnterFrame");
        if (clip->IsPlaying()) clip->AdvanceFrame(clip == m_root.get() ? m_loop : true);
    }
    RunQueue();
    m_runner.RunIntervals(m_timeMs);
    RunQueue();  // interval callbacks may have moved timelines
}

void MoviePlayer::GotoFrame(uint32_t frame0) {
    if (!m_started) Start();
    m_root->Goto(frame0);
    RunQueue();
}

void MoviePlayer::QueueFrameActions(MovieClip& clip, swf::Bytes actions) {
    m_queue.push_back({Queued::Kind::Frame, &clip, actions, nullptr, false});
}

void MoviePlayer::QueueInitActions(MovieClip& clip, swf::Bytes actions, uint16_t spriteId) {
    // Each sprite's init actions run once in a movie's life, however often the frame is reached.
    if (!m_initDone.insert(spriteId).second) return;
    m_initQueue.push_back({Queued::Kind::Init, &clip, actions, nullptr, false});
}

void MoviePlayer::QueueClipEvent(MovieClip& clip, uint32_t event, const char* method, bool evenIfRemoved) {
    for (const auto& record : clip.ClipActions()) {
        if (record.events & event) m_queue.push_back({Queued::Kind::Event, &clip, record.actions, nullptr, evenIfRemoved});
    }
    // Script methods (onEnterFrame, onLoad, onUnload) exist from version 6 on.
    if (method && Version() >= 6) m_queue.push_back({Queued::Kind::Method, &clip, {}, method, evenIfRemoved});
}

void MoviePlayer::Bury(std::unique_ptr<DisplayObject> object) { m_graveyard.push_back(std::move(object)); }

bool MoviePlayer::MayCreateObject() {
    if (m_objectCount < kMaxDisplayObjects) return true;
    if (!m_reportedObjectLimit) {
        m_reportedObjectLimit = true;
        Diagnostic("display list limit reached: further placements are ignored");
    }
    return false;
}

void MoviePlayer::Run(const Queued& item) {
    if (item.clip->Removed() && !item.evenIfRemoved) return;
    uint8_t version = Version();
    switch (item.kind) {
    case Queued::Kind::Frame: m_runner.RunFrameActions(item.actions, *item.clip, version); break;
    case Queued::Kind::Init: m_runner.RunInitActions(item.actions, *item.clip, version); break;
    case Queued::Kind::Event: m_runner.RunEventActions(item.actions, *item.clip, version); break;
    case Queued::Kind::Method: m_runner.CallClipMethod(*item.clip, item.method); break;
    }
}

void MoviePlayer::RunQueue() {
    if (m_runningQueue) return;
    m_runningQueue = true;
    size_t runs = 0;
    while (!m_initQueue.empty() || !m_queue.empty()) {
        if (++runs > kMaxQueuedRunsPerFrame) {
            // Two frame scripts sending the timeline to each other forever: give up for this frame.
            Diagnostic("too many actions queued in one frame: the rest are dropped");
            m_initQueue.clear();
            m_queue.clear();
            break;
        }
        auto& queue = m_initQueue.empty() ? m_queue : m_initQueue;
        Queued item = queue.front();
        queue.pop_front();
        Run(item);
    }
    m_graveyard.clear();
    m_runningQueue = false;
}

}  // namespace kestrova::display
