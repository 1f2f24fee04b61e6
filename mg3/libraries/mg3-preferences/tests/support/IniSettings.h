#pragma once

#include <memory>
#include <string>

#include <wx/fileconf.h>

#include "BasicSettings.h"

namespace testsupport {

//! A real settings store over an INI file, counting flushes so tests can see when values are made durable
class IniSettings : public marigold::BasicSettings
{
public:
    explicit IniSettings(const std::string& path);
    ~IniSettings() override;

    wxString GetGroup() const override;
    wxArrayString GetChildGroups() const override;
    wxArrayString GetChildKeys() const override;
    bool HasEntry(const wxString& key) const override;
    bool HasGroup(const wxString& key) const override;
    bool Remove(const wxString& key) override;
    void Clear() override;

    bool Read(const wxString& key, bool* out) const override;
    bool Read(const wxString& key, int* out) const override;
    bool Read(const wxString& key, long* out) const override;
    bool Read(const wxString& key, long long* out) const override;
    bool Read(const wxString& key, double* out) const override;
    bool Read(const wxString& key, wxString* out) const override;
    using BasicSettings::Read;

    bool Write(const wxString& key, bool value) override;
    bool Write(const wxString& key, int value) override;
    bool Write(const wxString& key, long value) override;
    bool Write(const wxString& key, long long value) override;
    bool Write(const wxString& key, double value) override;
    bool Write(const wxString& key, const wxString& value) override;
    using BasicSettings::Write;

    bool Flush() override;

    int flushCount = 0;
    int writeCount = 0;
    int removeCount = 0;
    //! When set, every write fails (a read-only or full disk)
    bool failWrites = false;
    //! When set, Flush fails
    bool failFlush = false;
    int groupDepth = 0;

protected:
    void DoBeginGroup(const wxString& prefix) override;
    void DoEndGroup() override;

private:
    bool Written(bool ok);

    std::unique_ptr<wxFileConfig> mConfig;
    wxString mSavedPath;
};

//! A fresh folder under the system's temporary folder, removed with its contents on destruction
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

//! Installs an IniSettings over a file in a fresh temp folder, and releases it again
class InstalledIniSettings
{
public:
    InstalledIniSettings();
    ~InstalledIniSettings();

    IniSettings& Store() { return *mStore; }
    const std::string& FilePath() const { return mFilePath; }
    //! Reads the file as another process would see it
    wxString ReadFromDisk(const wxString& key) const;

private:
    TempFolder mFolder;
    std::string mFilePath;
    IniSettings* mStore;
};

} // namespace testsupport
