#pragma once

#include <wx/fileconf.h>

//! Effect parameters as one line of key="value" items, held in a file-less wxFileConfig
/*!
 All parameters are entries of the root group; every key that enters or leaves is normalised
 by SanitizeKey, so names with blanks or separators still round-trip.
 */
class CommandParameters final : public wxFileConfig
{
public:
    explicit CommandParameters(const wxString& text = {});
    ~CommandParameters() override;

    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;

    //! Replaces the characters that the config class treats as separators; trims both ends
    static wxString SanitizeKey(const wxString& name);

    //! Prints every entry of the root group as key="escaped value", separated by one space
    bool GetAsString(wxString& out);
    //! Parses a printed line and writes each item as a string entry
    bool SetFromString(const wxString& text);

protected:
    bool DoReadString(const wxString& key, wxString* out) const override;
    bool DoReadLong(const wxString& key, long* out) const override;
    bool DoReadDouble(const wxString& key, double* out) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteDouble(const wxString& key, double value) override;
};
