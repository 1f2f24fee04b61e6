#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace marigold {

//! The key-value store behind every engine preference
/*!
 Keys are paths: "/GUI/BPM" is absolute, a key without a leading "/" is relative to the current
 group. A Read that finds nothing returns false and leaves *out as it was.
 */
class BasicSettings
{
public:
    //! Ends the group entered by EnterGroup when it goes out of scope; scopes end in reverse order
    class GroupScope final
    {
        friend class BasicSettings;
        explicit GroupScope(BasicSettings& settings);

    public:
        GroupScope(const GroupScope&) = delete;
        GroupScope& operator=(const GroupScope&) = delete;
        GroupScope(GroupScope&& other) noexcept;
        GroupScope& operator=(GroupScope&&) = delete;
        ~GroupScope();

    private:
        BasicSettings& mSettings;
        bool mActive { true };
    };

    virtual ~BasicSettings();

    virtual wxString GetGroup() const = 0;
    virtual wxArrayString GetChildGroups() const = 0;
    virtual wxArrayString GetChildKeys() const = 0;

    virtual bool HasEntry(const wxString& key) const = 0;
    virtual bool HasGroup(const wxString& key) const = 0;
    virtual bool Exists(const wxString& key) const;

    virtual bool Remove(const wxString& key) = 0;
    virtual void Clear() = 0;

    virtual bool Read(const wxString& key, bool* out) const = 0;
    virtual bool Read(const wxString& key, int* out) const = 0;
    virtual bool Read(const wxString& key, long* out) const = 0;
    virtual bool Read(const wxString& key, long long* out) const = 0;
    virtual bool Read(const wxString& key, double* out) const = 0;
    virtual bool Read(const wxString& key, wxString* out) const = 0;
    virtual bool Read(const wxString& key, float* out) const;

    virtual bool Write(const wxString& key, bool value) = 0;
    virtual bool Write(const wxString& key, int value) = 0;
    virtual bool Write(const wxString& key, long value) = 0;
    virtual bool Write(const wxString& key, long long value) = 0;
    virtual bool Write(const wxString& key, double value) = 0;
    virtual bool Write(const wxString& key, const wxString& value) = 0;
    virtual bool Write(const wxString& key, float value);
    virtual bool Write(const wxString& key, const char* value);
    virtual bool Write(const wxString& key, const wchar_t* value);

    virtual bool Flush() = 0;

    bool RemoveIfPresent(const wxString& key);
    bool RemoveGroupIfPresent(const wxString& key);

    wxString ReadWithDefault(const wxString& key, const wxString& defaultValue) const;
    wxString ReadWithDefaultText(const wxString& key, const wchar_t* defaultValue) const;
    wxString ReadWithDefaultNarrowText(const wxString& key, const char* defaultValue) const;
    bool ReadWithDefault(const wxString& key, bool defaultValue) const;
    long ReadWithDefault(const wxString& key, long defaultValue) const;
    double ReadWithDefault(const wxString& key, double defaultValue) const;

    [[nodiscard]] GroupScope EnterGroup(const wxString& prefix);

protected:
    virtual void DoBeginGroup(const wxString& prefix) = 0;
    virtual void DoEndGroup() = 0;
};

} // namespace marigold
