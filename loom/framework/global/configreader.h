#pragma once

#include <map>
#include <string>

#include "framework/global/io/path.h"
#include "framework/global/types/val.h"

namespace loom {
// A flat key-to-value table read from a JSON configuration file (usually compiled in under ":/configs/").
using Config = std::map<std::string, Val>;

class ConfigReader
{
public:
    // Booleans, numbers (as Double), strings, lists and maps; nulls are left out. Empty when the file cannot
    // be read or parsed.
    static Config read(const io::path_t& path);
};
} // namespace loom
