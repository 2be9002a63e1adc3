#pragma once
// What the tool accepts for each settings field and what a fresh project starts with.

#include <cstdint>
#include <string_view>
#include <vector>

#include "startup/settings_record.h"
#include "base/result.h"

namespace kestrova::pack {

// Inclusive bounds of a number field. Flags are 0 or 1: the player tests most of them for exactly 1.
struct NumberRule {
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
    bool flag = false;
};

NumberRule NumberRuleFor(std::string_view fieldName);

// The number fields of a fresh project (a bordered 640 x 480 window, centred, that plays and loops,
// console and menu complete, Escape quits); texts are left empty for the caller to fill.
PlayerSettings DefaultSettings();

// A value for a number field, checked against its rule; `value` may be anything a JSON integer holds.
Status CheckNumberSetting(const SettingsField& field, int64_t value);

// An 8-bit text for a text field: at most the field's (decoded) length.
Status CheckTextSetting(const SettingsField& field, std::string_view text);

// Every field name in record order, for suggestions.
std::vector<std::string_view> SettingsFieldNames();

}  // namespace kestrova::pack
