#pragma once

#include <string>

#include "framework/global/io/path.h"
#include "framework/global/types/uri.h"

namespace loom {
// The "file" URI of a local path, made absolute and percent-encoded byte by byte.
Uri fileUri(const io::path_t& path);
} // namespace loom
