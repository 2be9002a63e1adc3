#pragma once
// A timeline as stored: the movie's own or a sprite's. Each frame holds the control tags that come
// before its ShowFrame, in file order. Tags point into the SwfMovie, which outlives the timeline.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "movie/swf/tags.h"

namespace kestrova::display {

struct FrameDef {
    std::vector<const swf::Tag*> tags;  // display list tags, actions, labels, in file order
};

class TimelineDef {
public:
    // Groups tags into frames. The frame count is the declared one, raised when the tags show more
    // frames than declared (a common producer slip), and at least 1. Tags after the last ShowFrame
    // belong to a frame that exists only when the declared count says so.
    static TimelineDef Build(std::span<const swf::Tag> tags, uint16_t declaredFrames);

    uint32_t FrameCount() const { return static_cast<uint32_t>(m_frames.size()); }
    const FrameDef& Frame(uint32_t index) const { return m_frames.at(index); }
    // 0-based frame of a label. Labels match ignoring ASCII case, as the classic player does.
    std::optional<uint32_t> FrameOfLabel(std::string_view label) const;
    const std::map<std::string, uint32_t>& Labels() const { return m_labels; }

private:
    std::vector<FrameDef> m_frames;
    std::map<std::string, uint32_t> m_labels;  // key in lower case; the first frame with a label wins
};

}  // namespace kestrova::display
