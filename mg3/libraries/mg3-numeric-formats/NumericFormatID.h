#pragma once

#include <wx/string.h>

struct NumericFormatIDTag;

//! The identifier of a numeric format: text, but a type of its own so it is not mixed up with other names
template<typename Tag>
class TaggedIdentifier
{
public:
    TaggedIdentifier() = default;
    TaggedIdentifier(const wxString& name)
        : mName { name }
    { }
    TaggedIdentifier(const wchar_t* name)
        : mName { name }
    { }
    TaggedIdentifier(const char* name)
        : mName { name }
    { }

    const wxString& GET() const { return mName; }
    bool empty() const { return mName.empty(); }

    friend bool operator==(const TaggedIdentifier& a, const TaggedIdentifier& b) { return a.mName == b.mName; }
    friend bool operator!=(const TaggedIdentifier& a, const TaggedIdentifier& b) { return a.mName != b.mName; }
    friend bool operator<(const TaggedIdentifier& a, const TaggedIdentifier& b) { return a.mName < b.mName; }

private:
    wxString mName;
};

using NumericFormatID = TaggedIdentifier<NumericFormatIDTag>;
