#pragma once
// What `list` and `inspect` print: readable tables for people, JSON for scripts. Texts of the package
// are shown through HostText (human output) or as Windows-1252 read into UTF-8 (JSON).

#include <optional>
#include <string>

#include "tools/pack/packlib/description_records.h"
#include "tools/pack/packlib/package_input.h"

namespace kestrova::pack {

std::string FormatListing(const PackageView& package);
std::string ListingJson(const PackageView& package);

// `description` is the package's project description, when it has one.
std::string FormatInspection(const PackageView& package, const std::optional<DescriptionText>& description);
// {"settings": {field: value, ...}, "records": [{"kind": ..., KEY: value, ...}], ...}; the "settings"
// and "records" parts can be pasted into a project file.
std::string InspectionJson(const PackageView& package, const std::optional<DescriptionText>& description);

}  // namespace kestrova::pack
