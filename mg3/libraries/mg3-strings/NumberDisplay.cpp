#include "NumberDisplay.h"

#include <charconv>
#include <clocale>
#include <cmath>

#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/translation.h>

namespace NumberDisplay {

namespace {
// Used on the main thread only.
wxChar decimalSeparator = '.';

wxArrayString& forbiddenCharacters()
{
    static wxArrayString characters;
    return characters;
}

// Fixed notation without the C library's locale, rounded as printf rounds.
wxString fixed(double value, int digits)
{
    if (!std::isfinite(value)) {
        return wxString::FromCDouble(value);
    }
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    return wxString::FromAscii(buffer, size_t(result.ptr - buffer));
}
} // namespace

void Initialize()
{
    if (const lconv* conventions = std::localeconv(); conventions && conventions->decimal_point) {
        const wxString point(conventions->decimal_point, wxConvWhateverWorks);
        if (!point.empty()) {
            decimalSeparator = point[0];
        }
    }
    const wxString forbidden = wxFileName::GetForbiddenChars(wxPATH_UNIX);
    auto& list = forbiddenCharacters();
    for (const wxUniChar c : forbidden) {
        if (c != '*' && c != '?') {
            list.Add(wxString(c));
        }
    }
    for (const wxUniChar c : { wxUniChar('\\'), wxUniChar('/') }) {
        if (forbidden.Find(c) == wxNOT_FOUND) {
            list.Add(wxString(c));
        }
    }
}

void UseCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    decimalSeparator = '.';
}

wxChar DecimalSeparator()
{
    return decimalSeparator;
}

bool ParseDouble(const wxString& text, double* value)
{
    wxString copy = text;
    copy.Replace(",", ".");
    copy.Replace(wxString(decimalSeparator), ".");
    return copy.ToCDouble(value);
}

double ParseDouble(const wxString& text)
{
    double value = 0.0;
    if (!ParseDouble(text, &value)) {
        return 0.0;
    }
    return value;
}

wxString FormatForDisplay(double value, int digits)
{
    const wxString separator(decimalSeparator);
    wxString text = fixed(value, digits < 0 ? 6 : digits);
    text.Replace(".", separator);
    if (digits == -1 && text.Find(decimalSeparator) != wxNOT_FOUND) {
        // Strip trailing zeros but keep one digit after the separator.
        size_t length = text.length();
        while (length > 2 && text[length - 1] == '0' && text[length - 2] != decimalSeparator) {
            --length;
        }
        text.Truncate(length);
    }
    return text;
}

wxString Format(double value, int digits)
{
    wxString text = FormatForDisplay(value, digits);
    text.Replace(wxString(decimalSeparator), ".");
    return text;
}

TranslatableString FormatByteSize(double size)
{
    if (size == -1) {
        return TranslatableString("strings", "Unable to determine");
    }
    if (size < 1024.0) {
        return TranslatableString("strings", "%1 bytes").AddWxStringArg(FormatForDisplay(size, -1));
    }
    if (size < 1048576.0) {
        return TranslatableString("strings", "%1 KB").AddWxStringArg(FormatForDisplay(size / 1024.0, 1));
    }
    if (size < 1073741824.0) {
        return TranslatableString("strings", "%1 MB").AddWxStringArg(FormatForDisplay(size / 1048576.0, 1));
    }
    return TranslatableString("strings", "%1 GB").AddWxStringArg(FormatForDisplay(size / 1073741824.0, 1));
}

TranslatableString FormatByteSize(int64_t size)
{
    const auto high = int32_t(size >> 32);
    const auto low = uint32_t(size & 0xFFFFFFFF);
    return FormatByteSize(double(high) * 4294967296.0 + double(low));
}

const wxArrayString& ForbiddenFileNameCharacters()
{
    return forbiddenCharacters();
}

bool ReplaceForbiddenFileNameCharacters(wxString& name, const wxString& replacement)
{
    bool replaced = false;
    for (const wxString& character : forbiddenCharacters()) {
        if (name.Replace(character, replacement) > 0) {
            replaced = true;
        }
    }
    return replaced;
}

const wxString& TranslatePlainText(const wxString& text)
{
    if (const wxTranslations* translations = wxTranslations::Get()) {
        if (const wxString* translated = translations->GetTranslatedString(text, wxString(), wxString())) {
            return *translated;
        }
    }
    return wxTranslations::GetUntranslatedString(text);
}

} // namespace NumberDisplay
