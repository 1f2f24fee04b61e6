// Regular-expression operations of String. A narrow expression (std::regex) runs over the UTF-8 form of the
// text, a wide one (std::wregex) over its UTF-16 units, one wchar_t per unit.

#include <regex>

#include "framework/global/types/string.h"
#include "framework/global/types/utfcodec.h"

using namespace loom;

namespace {
// Lenient forms: a lone surrogate, or a multi-byte character that a narrow expression cut apart, becomes
// U+FFFD instead of ending the conversion, so that no text after it is lost.
std::string toNarrow(const String& str)
{
    std::string utf8;
    std::u16string_view units = str.constStr();
    utf8.reserve(units.size());
    size_t start = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u < 0xD800 || u > 0xDFFF) {
            continue;
        }
        if (u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        UtfCodec::utf16to8(units.substr(start, i - start), utf8);
        utf8.append("\xEF\xBF\xBD");
        start = i + 1;
    }
    UtfCodec::utf16to8(units.substr(start), utf8);
    return utf8;
}

String fromNarrow(const std::string& utf8)
{
    if (UtfCodec::isValidUtf8(utf8)) {
        return String::fromStdString(utf8);
    }
    std::string repaired;
    UtfCodec::replaceInvalid(utf8, repaired);
    return String::fromStdString(repaired);
}

std::wstring toWide(const String& str)
{
    return str.toStdWString();
}

String fromWide(const std::wstring& wide)
{
    return String::fromStdWString(wide);
}

template<typename Regex>
struct Forms;

template<>
struct Forms<std::regex>
{
    static std::string to(const String& s) { return toNarrow(s); }
    static String from(const std::string& s) { return fromNarrow(s); }
};

template<>
struct Forms<std::wregex>
{
    static std::wstring to(const String& s) { return toWide(s); }
    static String from(const std::wstring& s) { return fromWide(s); }
};
} // namespace

template<StringRegex Regex>
String& String::replace(const Regex& re, const String& after)
{
    using F = Forms<Regex>;
    const auto text = F::to(*this);
    const auto format = F::to(after);
    // The whole output is built before the text changes, so an engine error leaves the string as it was.
    const auto output = std::regex_replace(text, re, format);
    *this = F::from(output);
    return *this;
}

template<StringRegex Regex>
StringList String::split(const Regex& re, SplitBehavior behavior) const
{
    return split(re, std::vector<int> { -1 }, behavior);
}

template<StringRegex Regex>
StringList String::split(const Regex& re, const std::vector<int>& submatches, SplitBehavior behavior) const
{
    using F = Forms<Regex>;
    using Text = decltype(F::to(*this));
    const Text text = F::to(*this);

    std::vector<Text> parts;
    const bool wantsBetween = std::find(submatches.begin(), submatches.end(), -1) != submatches.end();
    auto begin
        = std::regex_iterator<typename Text::const_iterator, typename Regex::value_type>(text.begin(), text.end(), re);
    const decltype(begin) end;
    if (begin == end) {
        if (wantsBetween) {
            parts.push_back(text);
        }
    } else {
        typename Text::const_iterator previousEnd = text.begin();
        for (auto it = begin; it != end; ++it) {
            const auto& match = *it;
            for (const int index : submatches) {
                if (index == -1) {
                    parts.emplace_back(previousEnd, match[0].first);
                } else if (index >= 0 && static_cast<size_t>(index) < match.size()) {
                    parts.push_back(match[static_cast<size_t>(index)].str());
                } else {
                    parts.emplace_back();
                }
            }
            previousEnd = match[0].second;
        }
        if (wantsBetween && previousEnd != text.end()) {
            parts.emplace_back(previousEnd, text.end());
        }
    }

    StringList result;
    for (const Text& part : parts) {
        if (part.empty() && behavior == SkipEmptyParts) {
            continue;
        }
        result.push_back(F::from(part));
    }
    return result;
}

template<StringRegex Regex>
bool String::contains(const Regex& re) const
{
    if constexpr (std::is_same_v<Regex, std::wregex>) {
        return std::regex_search(toWide(*this), re);
    } else {
        return std::regex_search(toNarrow(*this), re);
    }
}

String String::decodeXmlCharRefs(const String& text)
{
    // One pass from left to right: a character a reference stands for is never read again, so "&#38;#65;"
    // gives "&#65;", not "A". A reference to no character (a surrogate, or past U+10FFFF, however many
    // digits) stays as it is.
    const std::u16string& units = text.constStr();
    size_t pos = units.find(u"&#");
    if (pos == std::u16string::npos) {
        return text;
    }
    std::u16string out;
    out.reserve(units.size());
    size_t copied = 0;
    while (pos != std::u16string::npos) {
        size_t end = pos + 2;
        uint32_t codePoint = 0;
        while (end < units.size() && units[end] >= u'0' && units[end] <= u'9') {
            // Past the last code point the value only has to stay out of range, not grow without bound.
            if (codePoint <= 0x10FFFF) {
                codePoint = codePoint * 10 + static_cast<uint32_t>(units[end] - u'0');
            }
            ++end;
        }
        const bool isReference = end > pos + 2 && end < units.size() && units[end] == u';';
        const bool isCharacter = codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (!isReference || !isCharacter) {
            pos = units.find(u"&#", pos + 1);
            continue;
        }
        out.append(units, copied, pos - copied);
        if (codePoint > 0xFFFF) {
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(codePoint));
        }
        copied = end + 1;
        pos = units.find(u"&#", copied);
    }
    out.append(units, copied, std::u16string::npos);
    return String(out.data(), out.size());
}

template String& String::replace<std::regex>(const std::regex&, const String&);
template String& String::replace<std::wregex>(const std::wregex&, const String&);
template StringList String::split<std::regex>(const std::regex&, SplitBehavior) const;
template StringList String::split<std::wregex>(const std::wregex&, SplitBehavior) const;
template StringList String::split<std::regex>(const std::regex&, const std::vector<int>&, SplitBehavior) const;
template StringList String::split<std::wregex>(const std::wregex&, const std::vector<int>&, SplitBehavior) const;
template bool String::contains<std::regex>(const std::regex&) const;
template bool String::contains<std::wregex>(const std::wregex&) const;
