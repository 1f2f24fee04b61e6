#pragma once

#include "framework/global/io/path.h"

namespace mg::project {
// Writes the engine project's current state to another file while the project stays in its own
// file: written beside the target, then renamed over it, so a failure leaves any old target whole.
bool writeProjectCopy(void* engineProject, const loom::io::path_t& target);
} // namespace mg::project
