#pragma once

#include <string>

#include "framework/global/types/uri.h"

namespace mg::context {
inline const loom::Uri HOME_PAGE_URI { std::string("marigold://home") };
inline const loom::Uri PROJECT_PAGE_URI { std::string("marigold://project") };
inline const loom::Uri EXTENSIONS_VIEWER_URI { std::string("loom://extensions/viewer") };

inline constexpr const char* TIMELINE_SECTION = "TimelineSection";
inline constexpr const char* TRACK_VIEW_SECTION = "TrackViewSection";
} // namespace mg::context
