#pragma once

namespace kestrova {

// One whole run of the player: start, events, stop. Returns the process exit code.
int RunPlayer();

}  // namespace kestrova
