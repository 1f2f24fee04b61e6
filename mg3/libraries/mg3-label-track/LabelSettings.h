#pragma once

#include "Prefs.h"

#include <wx/string.h>



//! Whether plain-text label files get frequency lines: "Standard" (true) leaves them out.
extern EnumSetting<bool> LabelStyleChoice;

