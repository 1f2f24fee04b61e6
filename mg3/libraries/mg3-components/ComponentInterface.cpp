#include "ComponentInterface.h"

#include <wx/tokenzr.h>

ComponentInterface::~ComponentInterface() = default;

wxString CamelCaseName(const wxString& name)
{
    wxString trimmed = name;
    trimmed.Trim(true).Trim(false);
    wxString result;
    for (const wxString& word : wxStringTokenize(trimmed, wxT(" "), wxTOKEN_STRTOK))
        result += word.Left(1).Upper() + word.Mid(1).Lower();
    return result;
}
