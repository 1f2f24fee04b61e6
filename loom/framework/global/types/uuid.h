#pragma once

#include <string>

namespace loom {
// 32 random lower-case hexadecimal digits in the 8-4-4-4-12 layout (no version or variant bits).
std::string generateUuid();
} // namespace loom
