#pragma once

#include <cstdint>

#include "framework/global/types/string.h"

namespace loom {
// "%Ln byte(s)", "%1 KB", "%1 MB" or "%1 GB" (units of 1024), translated in the context "global".
String formatDataSize(uint64_t bytes);
} // namespace loom
