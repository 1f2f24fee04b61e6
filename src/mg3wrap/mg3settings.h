#pragma once

// The one crossing between the engine's preference paths and the framework's settings keys.

#include <wx/string.h>

#include "framework/global/settings.h"

namespace mg::mg3 {
// "/GUI/BPM" is the key "GUI/BPM" of module "mg3wrap": one leading slash goes, the rest is kept.
// The store matches keys by path alone, so framework keys of the same text name the same setting.
loom::Settings::Key settingsKey(const wxString& enginePath);
} // namespace mg::mg3
