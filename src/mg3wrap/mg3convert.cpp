#include "mg3wrap/mg3convert.h"

#include "TranslatableString.h"

namespace mg::mg3 {
wxString toWxString(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString toWxString(const loom::io::path_t& path)
{
    return toWxString(path.toStdString());
}

wxString toWxString(const loom::String& text)
{
    return toWxString(text.toStdString());
}

std::string toUtf8(const wxString& text)
{
    return text.utf8_string();
}

loom::io::path_t toPath(const wxString& fileName)
{
    return loom::io::path_t(toUtf8(fileName));
}

loom::String toString(const wxString& text)
{
    return loom::String::fromStdString(toUtf8(text));
}

std::string translated(const ::TranslatableString& text)
{
    return text.translation().toStdString();
}
} // namespace mg::mg3
