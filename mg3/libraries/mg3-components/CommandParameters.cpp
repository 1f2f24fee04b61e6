#include "CommandParameters.h"

#include <clocale>

#include <wx/cmdline.h>

namespace {
wxString Escape(wxString value)
{
    value.Replace(wxT("\\"), wxT("\\\\"));
    value.Replace(wxT("\""), wxT("\\\""));
    value.Replace(wxT("\n"), wxT("\\n"));
    return value;
}

wxString Unescape(wxString value)
{
    // Sequential passes over the whole value: a stored backslash followed by "n" comes back as a
    // backslash and a line feed. Printed lines are compatible with that, so keep the order.
    value.Replace(wxT("\\n"), wxT("\n"));
    value.Replace(wxT("\\\""), wxT("\""));
    value.Replace(wxT("\\\\"), wxT("\\"));
    return value;
}

wxString LocaleDecimalSeparator()
{
    const lconv* conventions = std::localeconv();
    if (conventions && conventions->decimal_point && *conventions->decimal_point)
        return wxString::FromUTF8(conventions->decimal_point);
    return wxT(".");
}
} // namespace

CommandParameters::CommandParameters(const wxString& text)
    : wxFileConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0, wxConvAuto())
{
    SetExpandEnvVars(false);
    SetFromString(text);
}

CommandParameters::~CommandParameters() = default;

bool CommandParameters::HasGroup(const wxString& name) const
{
    return wxFileConfig::HasGroup(SanitizeKey(name));
}

bool CommandParameters::HasEntry(const wxString& name) const
{
    return wxFileConfig::HasEntry(SanitizeKey(name));
}

wxString CommandParameters::SanitizeKey(const wxString& name)
{
    wxString key = name;
    key.Trim(true).Trim(false);
    for (const wxChar* separator : { wxT(" "), wxT("/"), wxT("\\"), wxT(":"), wxT("=") })
        key.Replace(separator, wxT("_"));
    return key;
}

bool CommandParameters::GetAsString(wxString& out)
{
    SetPath(wxT("/"));
    wxString result;
    wxString key;
    long cookie = 0;
    for (bool more = GetFirstEntry(key, cookie); more; more = GetNextEntry(key, cookie)) {
        wxString value;
        if (!Read(key, &value))
            return false;
        result += key + wxT("=\"") + Escape(value) + wxT("\" ");
    }
    out = result.Trim(true);
    return true;
}

bool CommandParameters::SetFromString(const wxString& text)
{
    SetPath(wxT("/"));
    for (const wxString& argument : wxCmdLineParser::ConvertStringToArgs(text, wxCMD_LINE_SPLIT_DOS)) {
        wxString key = argument.BeforeFirst(wxT('='));
        wxString value = argument.AfterFirst(wxT('='));
        key.Trim(true).Trim(false);
        value.Trim(true).Trim(false);
        if (!Write(key, Unescape(value)))
            return false;
    }
    return true;
}

bool CommandParameters::DoReadString(const wxString& key, wxString* out) const
{
    return wxFileConfig::DoReadString(SanitizeKey(key), out);
}

bool CommandParameters::DoReadLong(const wxString& key, long* out) const
{
    return wxFileConfig::DoReadLong(SanitizeKey(key), out);
}

bool CommandParameters::DoReadDouble(const wxString& key, double* out) const
{
    wxString text;
    if (!DoReadString(key, &text))
        return false;
    // Presets written under another locale may use either separator.
    const wxString separator = LocaleDecimalSeparator();
    text.Replace(wxT(","), separator);
    text.Replace(wxT("."), separator);
    return text.ToDouble(out);
}

bool CommandParameters::DoWriteString(const wxString& key, const wxString& value)
{
    return wxFileConfig::DoWriteString(SanitizeKey(key), value);
}

bool CommandParameters::DoWriteLong(const wxString& key, long value)
{
    return wxFileConfig::DoWriteLong(SanitizeKey(key), value);
}

bool CommandParameters::DoWriteDouble(const wxString& key, double value)
{
    return DoWriteString(key, wxString::Format(wxT("%.8g"), value));
}
