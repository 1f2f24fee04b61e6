#pragma once

#include "BasicSettings.h"

namespace mg::mg3 {
// The engine's preferences in the framework's settings store. Groups are not supported: every
// path is used as given. Holds nothing; the store keeps all state.
class Mg3CommonSettings final : public marigold::BasicSettings
{
public:
    wxString GetGroup() const override;
    wxArrayString GetChildGroups() const override;
    wxArrayString GetChildKeys() const override;

    bool HasEntry(const wxString& key) const override;
    bool HasGroup(const wxString& key) const override;

    bool Remove(const wxString& key) override;
    // Resets the whole framework store, not only the engine's keys.
    void Clear() override;

    bool Read(const wxString& key, bool* out) const override;
    bool Read(const wxString& key, int* out) const override;
    bool Read(const wxString& key, long* out) const override;
    bool Read(const wxString& key, long long* out) const override;
    bool Read(const wxString& key, double* out) const override;
    bool Read(const wxString& key, wxString* out) const override;
    using marigold::BasicSettings::Read;

    bool Write(const wxString& key, bool value) override;
    bool Write(const wxString& key, int value) override;
    bool Write(const wxString& key, long value) override;
    bool Write(const wxString& key, long long value) override;
    bool Write(const wxString& key, double value) override;
    bool Write(const wxString& key, const wxString& value) override;
    using marigold::BasicSettings::Write;

    bool Flush() override;

protected:
    void DoBeginGroup(const wxString& prefix) override;
    void DoEndGroup() override;
};
} // namespace mg::mg3
