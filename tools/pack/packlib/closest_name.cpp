/*
 * Suggests the candidate nearest a misspelt name: ClosestName scores each candidate by case-blind
 * edit distance and keeps the first one with the lowest score, and DidYouMean turns a hit into a
 * suffix for an error message.
 */
#include "tools/pack/packlib/closest_name.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace kestrova::pack {
namespace {

// Levenshtein distance on upper-cased copies, kept in one row; diagonal holds the previous row's
// value at j-1 before it is overwritten.
size_t EditDistance(std::string_view a, std::string_view b) {
    const std::string x = ToUpper(a), y = ToUpper(b);
    std::vector<size_t> row(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= x.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0u : 1u)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

}  // namespace

std::string ClosestName(std::string_view name, std::span<const std::string_view> candidates) {
    // Names here are at most a few dozen characters, and a typo is a few letters off.
    if (name.size() > 200) return {};
    std::string_view best;
    size_t bestDistance = SIZE_MAX;
    for (std::string_view c : candidates) {
        const size_t d = EditDistance(name, c);
        if (d < bestDistance) bestDistance = d, best = c;
    }
    // The allowance is a third of the shorter length, but at least 2: "LAYOUT" against "LAYOT"
    // allows max(2, 5/3) = 2. With no candidates bestDistance stays SIZE_MAX and nothing is
    // returned.
    const size_t allowed = std::max<size_t>(2, std::min(name.size(), best.size()) / 3);
    return bestDistance <= allowed ? std::string(best) : std::string();
}

std::string DidYouMean(std::string_view name, std::span<const std::string_view> candidates) {
    std::string best = ClosestName(name, candidates);
    return best.empty() ? std::string() : " (did you mean " + best + "?)";
}

}  // namespace kestrova::pack
