#pragma once

#include <string>

#include "global/io/path.h"
#include "global/types/uri.h"

namespace loom {
// The "file" URI of a local path, made absolute and percent-encoded byte by byte.
Uri fileUri(const io::path_t& path);
} // namespace loom
