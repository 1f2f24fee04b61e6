#include "BasicSettings.h"

namespace marigold {

BasicSettings::GroupScope::GroupScope(BasicSettings& settings)
    : mSettings { settings }
{ }

BasicSettings::GroupScope::GroupScope(GroupScope&& other) noexcept
    : mSettings { other.mSettings }
    , mActive { other.mActive }
{
    other.mActive = false;
}

BasicSettings::GroupScope::~GroupScope()
{
    if (mActive) {
        mActive = false;
        mSettings.DoEndGroup();
    }
}

BasicSettings::~BasicSettings() = default;

bool BasicSettings::Exists(const wxString& key) const
{
    return HasEntry(key) || HasGroup(key);
}

bool BasicSettings::Read(const wxString& key, float* out) const
{
    double value {};
    if (!Read(key, &value))
        return false;
    *out = static_cast<float>(value);
    return true;
}

bool BasicSettings::Write(const wxString& key, float value)
{
    return Write(key, static_cast<double>(value));
}

bool BasicSettings::Write(const wxString& key, const char* value)
{
    return Write(key, wxString(value, wxConvLibc));
}

bool BasicSettings::Write(const wxString& key, const wchar_t* value)
{
    return Write(key, value ? wxString(value) : wxString());
}

bool BasicSettings::RemoveIfPresent(const wxString& key)
{
    return HasEntry(key) && Remove(key);
}

bool BasicSettings::RemoveGroupIfPresent(const wxString& key)
{
    return HasGroup(key) && Remove(key);
}

wxString BasicSettings::ReadWithDefault(const wxString& key, const wxString& defaultValue) const
{
    wxString value;
    return Read(key, &value) ? value : defaultValue;
}

wxString BasicSettings::ReadWithDefaultText(const wxString& key, const wchar_t* defaultValue) const
{
    return ReadWithDefault(key, defaultValue ? wxString(defaultValue) : wxString());
}

wxString BasicSettings::ReadWithDefaultNarrowText(const wxString& key, const char* defaultValue) const
{
    return ReadWithDefault(key, wxString(defaultValue, wxConvLibc));
}

bool BasicSettings::ReadWithDefault(const wxString& key, bool defaultValue) const
{
    bool value {};
    return Read(key, &value) ? value : defaultValue;
}

long BasicSettings::ReadWithDefault(const wxString& key, long defaultValue) const
{
    long value {};
    return Read(key, &value) ? value : defaultValue;
}

double BasicSettings::ReadWithDefault(const wxString& key, double defaultValue) const
{
    double value {};
    return Read(key, &value) ? value : defaultValue;
}

BasicSettings::GroupScope BasicSettings::EnterGroup(const wxString& prefix)
{
    DoBeginGroup(prefix);
    return GroupScope { *this };
}

} // namespace marigold
