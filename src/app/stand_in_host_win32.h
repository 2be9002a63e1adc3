#pragma once
// Until the window player exists, a packed player shows this plain window: the caption, size and
// colour of the project, and what the package holds. Closing it (or Escape) ends the run.

#include <functional>

#include "startup/process_state.h"

namespace kestrova {

bool ShowStandInHost(const ProcessState& state, const PackageState& package, std::function<void()> onUnload);

}  // namespace kestrova
