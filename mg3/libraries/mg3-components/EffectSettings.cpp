#include "EffectSettings.h"

EffectSettings::EffectSettings(EffectSettings&& other) noexcept
    : std::any(std::move(static_cast<std::any&>(other)))
    , extra { other.extra }
{
    extra.durationFormat.swap(other.extra.durationFormat);
    other.extra.durationFormat.clear();
}

EffectSettings& EffectSettings::operator=(EffectSettings&& other) noexcept
{
    if (this != &other) {
        static_cast<std::any&>(*this) = std::move(static_cast<std::any&>(other));
        extra.duration = other.extra.duration;
        extra.active = other.extra.active;
        extra.durationFormat.clear();
        extra.durationFormat.swap(other.extra.durationFormat);
    }
    return *this;
}

RegistryPath UserPresetGroupPath(const RegistryPath& name)
{
    RegistryPath path = wxT("UserPresets");
    if (!name.empty())
        path += wxT("/") + name;
    return path;
}

const RegistryPath& CurrentSettingsGroupName()
{
    static const RegistryPath name { wxT("CurrentSettings") };
    return name;
}

const RegistryPath& FactoryDefaultsGroupName()
{
    static const RegistryPath name { wxT("FactoryDefaults") };
    return name;
}

const RegistryPath& LastUsedDurationKey()
{
    static const RegistryPath name { wxT("LastUsedDuration") };
    return name;
}
