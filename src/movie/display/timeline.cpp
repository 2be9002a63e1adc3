#include "movie/display/timeline.h"

#include <algorithm>

#include "base/text.h"

namespace kestrova::display {

TimelineDef TimelineDef::Build(std::span<const swf::Tag> tags, uint16_t declaredFrames) {
    TimelineDef timeline;
    std::vector<FrameDef> frames(1);
    for (const auto& tag : tags) {
        if (std::holds_alternative<swf::EndTag>(tag.decoded)) break;
        if (std::holds_alternative<swf::ShowFrameTag>(tag.decoded)) {
            frames.emplace_back();
            continue;
        }
        if (auto* label = std::get_if<swf::FrameLabelTag>(&tag.decoded)) {
            timeline.m_labels.emplace(ToLower(label->name), static_cast<uint32_t>(frames.size() - 1));
        }
        frames.back().tags.push_back(&tag);
    }
    // `frames` now has one more entry than there were ShowFrame tags: the trailing, unshown one.
    size_t shown = frames.size() - 1;
    size_t count = std::max<size_t>({shown, declaredFrames, 1});
    frames.resize(count);  // drops the unshown frame unless the declared count covers it
    timeline.m_frames = std::move(frames);
    for (auto it = timeline.m_labels.begin(); it != timeline.m_labels.end();) {
        it = it->second >= count ? timeline.m_labels.erase(it) : std::next(it);
    }
    return timeline;
}

std::optional<uint32_t> TimelineDef::FrameOfLabel(std::string_view label) const {
    auto it = m_labels.find(ToLower(label));
    if (it == m_labels.end()) return std::nullopt;
    return it->second;
}

}  // namespace kestrova::display
