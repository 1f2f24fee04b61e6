#pragma once

#include <any>
#include <memory>

#include <wx/string.h>

using NumericFormatID = wxString;
using RegistryPath = wxString;

//! What every effect's settings carry beside the effect's own structure
struct EffectSettingsExtra
{
    NumericFormatID durationFormat;
    //! Seconds
    double duration { 0 };
    bool active { true };
};

//! The settings of one effect: its own structure, type-erased, and the common extra
struct EffectSettings : std::any
{
    EffectSettings() = default;
    EffectSettings(const EffectSettings&) = default;
    EffectSettings& operator=(const EffectSettings&) = default;
    //! Moves the value and the duration format; copies duration and active
    EffectSettings(EffectSettings&& other) noexcept;
    EffectSettings& operator=(EffectSettings&& other) noexcept;
    //! Stores an effect's own settings structure
    using std::any::operator=;

    template<typename T>
    T* cast()
    {
        return std::any_cast<T>(this);
    }
    template<typename T>
    const T* cast() const
    {
        return std::any_cast<T>(this);
    }

    EffectSettingsExtra extra;
};

//! Group of a user preset in an effect's configuration: "UserPresets" or "UserPresets/<name>"
RegistryPath UserPresetGroupPath(const RegistryPath& name);
const RegistryPath& CurrentSettingsGroupName();
const RegistryPath& FactoryDefaultsGroupName();
const RegistryPath& LastUsedDurationKey();
