#pragma once
// "Did you mean ...?" for misspelt names in the project file.

#include <span>
#include <string>
#include <string_view>

namespace kestrova::pack {

// The candidate nearest to `name` (edit distance, letters compared without case), when it is near
// enough to be a likely typo; otherwise empty.
std::string ClosestName(std::string_view name, std::span<const std::string_view> candidates);

// " (did you mean X?)" for a close candidate, or nothing.
std::string DidYouMean(std::string_view name, std::span<const std::string_view> candidates);

}  // namespace kestrova::pack
