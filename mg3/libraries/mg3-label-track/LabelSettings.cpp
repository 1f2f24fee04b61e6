#include "LabelSettings.h"

#include "TranslatableString.h"

EnumSetting<bool> LabelStyleChoice {
    L"/FileFormats/LabelStyleChoice",
    {
        { wxT("Standard"), TranslatableString("label-track", "S&tandard") },
        { wxT("Extended"), TranslatableString("label-track", "E&xtended (with frequency ranges)") },
    },
    0,
    { true, false },
};
