#include "IniSettings.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <wx/filename.h>

#include "Prefs.h"

namespace testsupport {

IniSettings::IniSettings(const std::string& path)
    : mConfig { std::make_unique<wxFileConfig>(
        wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString, wxCONFIG_USE_LOCAL_FILE) }
{ }

IniSettings::~IniSettings() = default;

wxString IniSettings::GetGroup() const
{
    return mConfig->GetPath();
}

wxArrayString IniSettings::GetChildGroups() const
{
    wxArrayString result;
    wxString name;
    long cookie = 0;
    for (bool more = mConfig->GetFirstGroup(name, cookie); more; more = mConfig->GetNextGroup(name, cookie))
        result.push_back(name);
    return result;
}

wxArrayString IniSettings::GetChildKeys() const
{
    wxArrayString result;
    wxString name;
    long cookie = 0;
    for (bool more = mConfig->GetFirstEntry(name, cookie); more; more = mConfig->GetNextEntry(name, cookie))
        result.push_back(name);
    return result;
}

bool IniSettings::HasEntry(const wxString& key) const
{
    return mConfig->HasEntry(key);
}

bool IniSettings::HasGroup(const wxString& key) const
{
    return mConfig->HasGroup(key);
}

bool IniSettings::Remove(const wxString& key)
{
    ++removeCount;
    if (mConfig->HasGroup(key))
        return mConfig->DeleteGroup(key);
    return mConfig->DeleteEntry(key, false);
}

void IniSettings::Clear()
{
    mConfig->DeleteAll();
}

bool IniSettings::Read(const wxString& key, bool* out) const
{
    return mConfig->Read(key, out);
}

bool IniSettings::Read(const wxString& key, int* out) const
{
    return mConfig->Read(key, out);
}

bool IniSettings::Read(const wxString& key, long* out) const
{
    return mConfig->Read(key, out);
}

bool IniSettings::Read(const wxString& key, long long* out) const
{
    wxLongLong_t value {};
    if (!mConfig->Read(key, &value))
        return false;
    *out = value;
    return true;
}

bool IniSettings::Read(const wxString& key, double* out) const
{
    return mConfig->Read(key, out);
}

bool IniSettings::Read(const wxString& key, wxString* out) const
{
    return mConfig->Read(key, out);
}

bool IniSettings::Written(bool ok)
{
    ++writeCount;
    return ok;
}

bool IniSettings::Write(const wxString& key, bool value)
{
    return Written(!failWrites && mConfig->Write(key, value));
}

bool IniSettings::Write(const wxString& key, int value)
{
    return Written(!failWrites && mConfig->Write(key, value));
}

bool IniSettings::Write(const wxString& key, long value)
{
    return Written(!failWrites && mConfig->Write(key, value));
}

bool IniSettings::Write(const wxString& key, long long value)
{
    return Written(!failWrites && mConfig->Write(key, static_cast<wxLongLong_t>(value)));
}

bool IniSettings::Write(const wxString& key, double value)
{
    return Written(!failWrites && mConfig->Write(key, value));
}

bool IniSettings::Write(const wxString& key, const wxString& value)
{
    return Written(!failWrites && mConfig->Write(key, value));
}

bool IniSettings::Flush()
{
    ++flushCount;
    return !failFlush && mConfig->Flush();
}

void IniSettings::DoBeginGroup(const wxString& prefix)
{
    ++groupDepth;
    mSavedPath = mConfig->GetPath();
    mConfig->SetPath(prefix);
}

void IniSettings::DoEndGroup()
{
    --groupDepth;
    mConfig->SetPath(mSavedPath);
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mg3-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

InstalledIniSettings::InstalledIniSettings()
    : mFilePath { mFolder / "settings.ini" }
{
    auto store = std::make_unique<IniSettings>(mFilePath);
    mStore = store.get();
    InstallPreferences(std::move(store));
}

InstalledIniSettings::~InstalledIniSettings()
{
    ReleasePreferences();
}

wxString InstalledIniSettings::ReadFromDisk(const wxString& key) const
{
    wxFileConfig disk(
        wxEmptyString, wxEmptyString, wxString::FromUTF8(mFilePath), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    return disk.Read(key, wxEmptyString);
}

} // namespace testsupport
