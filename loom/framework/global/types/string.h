#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/global/types/bytearray.h"

#include <QtCore/qcontainerfwd.h>

namespace loom {
enum CaseSensitivity {
    CaseInsensitive = 0,
    CaseSensitive = 1,
};

enum SplitBehavior {
    KeepEmptyParts = 0,
    SkipEmptyParts = 1,
};

// One UTF-16 code unit (not a code point: characters outside the BMP take two). Converts to and from
// char16_t, so it compares and orders as its unit value.
struct Char
{
    constexpr Char() = default;
    constexpr Char(char16_t c)
        : ch(c)
    { }

    constexpr operator char16_t() const { return ch; }
    constexpr char16_t unicode() const { return ch; }

    static bool isAscii(char16_t c) { return c < 128; }
    static char toAscii(char16_t c, bool* ok = nullptr);
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    static int digitValue(char16_t c) { return isDigit(c) ? c - u'0' : -1; }
    static bool isLetter(char16_t c);
    static bool isSpace(char16_t c);
    static bool isPunct(char16_t c);
    static Char toLower(char16_t c);
    static Char toUpper(char16_t c);

    char16_t ch = 0;
};

struct AsciiChar
{
    static char toLower(char c);
    static char toUpper(char c);
};

// A non-owning view of 8-bit text known to be ASCII.
class AsciiStringView
{
public:
    constexpr AsciiStringView() = default;
    AsciiStringView(const char* str);
    constexpr AsciiStringView(const char* str, size_t size)
        : m_size(size)
        , m_data(str)
    { }

    size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const char* ascii() const { return m_data; }
    char at(size_t i) const;
    size_t indexOf(char c) const;
    bool contains(char c) const { return indexOf(c) != static_cast<size_t>(-1); }

    int toInt(bool* ok = nullptr, int base = 10) const;
    double toDouble(bool* ok = nullptr) const;

private:
    size_t m_size = 0;
    const char* m_data = nullptr;
};

class StringList;

// A regular expression of the standard library (std::regex or std::wregex); the operations taking one are
// defined for exactly those two.
template<typename T>
concept StringRegex = requires
{
    typename T::flag_type;
    typename T::value_type;
    typename T::traits_type;
};

// The framework's text: UTF-16 units in a buffer shared between copies and copied on the first change.
class String
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    String();
    String(const char* utf8);
    String(const char16_t* str);
    String(const char16_t* str, size_t size);
    String(const Char* unicode, size_t size);
    String(Char c);
    String(char16_t c);
    explicit String(char32_t codePoint);

    String& operator=(const char16_t* str);

    static String fromStdString(const std::string& str);
    static String fromUtf8(const ByteArray& data);
    static String fromUtf8(const char* str, size_t len);
    static String fromQString(const QString& str);
    static String fromAscii(const char* str, size_t size = npos);
    static String fromUtf16LE(const ByteArray& data);
    static String fromUtf16BE(const ByteArray& data);
    static String fromStdWString(const std::wstring& str);
    static String fromUcs4(const char32_t* str, size_t size = npos);
    static String fromUcs4(char32_t codePoint);

    static String number(int n, int base = 10);
    static String number(int64_t n);
    static String number(uint64_t n);
    static String number(double value, int prec = 3);

    std::string toStdString() const;
    ByteArray toUtf8() const;
    QString toQString() const;
    ByteArray toAscii(bool* ok = nullptr) const;
    std::wstring toStdWString() const;
    std::u16string toStdU16String() const { return *m_data; }
    std::u32string toUcs4() const;

    int toInt(bool* ok = nullptr, int base = 10) const;
    unsigned int toUInt(bool* ok = nullptr, int base = 10) const;
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;

    // Read-only access never copies the text.
    size_t size() const { return m_data->size(); }
    bool isEmpty() const { return m_data->empty(); }
    Char at(size_t i) const;
    Char operator[](size_t i) const { return (*m_data)[i]; }
    char16_t& operator[](size_t i);
    const std::u16string& constStr() const { return *m_data; }

    bool contains(Char c) const { return indexOf(c) != npos; }
    bool contains(const String& str, CaseSensitivity cs = CaseSensitive) const;
    size_t count(Char c) const;
    size_t count(const String& str) const;
    size_t indexOf(Char c, size_t from = 0) const;
    size_t indexOf(const String& str, size_t from = 0) const;
    size_t indexOf(const char16_t* str, size_t from = 0) const;
    size_t lastIndexOf(Char c, size_t from = npos) const;

    bool startsWith(Char c, CaseSensitivity cs = CaseSensitive) const;
    bool startsWith(const String& str, CaseSensitivity cs = CaseSensitive) const;
    bool endsWith(Char c, CaseSensitivity cs = CaseSensitive) const;
    bool endsWith(const String& str, CaseSensitivity cs = CaseSensitive) const;
    bool isEqualIgnoreCase(const String& other) const;

    bool operator==(const String& other) const { return m_data == other.m_data || *m_data == *other.m_data; }
    bool operator!=(const String& other) const { return !operator==(other); }
    bool operator<(const String& other) const { return *m_data < *other.m_data; }
    bool operator==(const char* str) const;
    bool operator!=(const char* str) const { return !operator==(str); }
    bool operator==(const AsciiStringView& view) const;
    bool operator!=(const AsciiStringView& view) const { return !operator==(view); }

    String mid(size_t pos, size_t count = npos) const;
    String left(size_t n) const { return mid(0, n); }
    String right(size_t n) const;
    String trimmed() const;
    String simplified() const;
    String toLower() const;
    String toUpper() const;

    // Fills %1..%9 by number; higher placeholders are renumbered down so that calls can be chained.
    String arg(const String& a1) const;
    String arg(const String& a1, const String& a2) const;
    String arg(const String& a1, const String& a2, const String& a3) const;
    String arg(const String& a1, const String& a2, const String& a3, const String& a4) const;
    String arg(const String& a1, const String& a2, const String& a3, const String& a4, const String& a5) const;

    StringList split(const Char& sep, SplitBehavior behavior = KeepEmptyParts) const;
    StringList split(const String& sep, SplitBehavior behavior = KeepEmptyParts) const;

    String& append(const String& str);
    String& append(const char16_t* str);
    String& append(Char c);
    String& prepend(const String& str);
    String& prepend(Char c);
    String& insert(size_t pos, const String& str);
    String& replace(const String& before, const String& after);
    String& replace(Char before, Char after);
    String& remove(const Char& c);
    String& remove(size_t pos, size_t len);
    String& chop(size_t n);
    String& truncate(size_t n);
    String& resize(size_t n) { return truncate(n); }
    void reserve(size_t n);
    void clear();

    String toXmlEscaped() const { return toXmlEscaped(*this); }
    static String toXmlEscaped(const String& str);
    static String toXmlEscaped(Char c);

    // Regular-expression forms: a std::regex works on the UTF-8 bytes of the text, a std::wregex on its
    // UTF-16 units. Submatch -1 is the text between matches, 0 the whole match, n capture group n.
    template<StringRegex Regex>
    String& replace(const Regex& re, const String& after);
    template<StringRegex Regex>
    StringList split(const Regex& re, SplitBehavior behavior = KeepEmptyParts) const;
    template<StringRegex Regex>
    StringList split(
        const Regex& re, const std::vector<int>& submatches, SplitBehavior behavior = KeepEmptyParts) const;
    template<StringRegex Regex>
    bool contains(const Regex& re) const;

    // Decodes decimal character references (&#65;) in one pass; a reference to no Unicode character stays as it is.
    static String decodeXmlCharRefs(const String& text);

private:
    explicit String(std::shared_ptr<std::u16string> data);
    std::u16string& mutStr();
    void detach();

    std::shared_ptr<std::u16string> m_data;
};

// Orders by Qt's lower-case mapping; texts equal that way are ordered by their units so that the order is total.
bool lessThanCaseInsensitive(const String& a, const String& b);

// Writes the UTF-8 text up to its first zero byte (how log lines take a String).
std::ostream& operator<<(std::ostream& stream, const String& str);

class StringList : public std::vector<String>
{
public:
    using std::vector<String>::vector;
    StringList() = default;
    StringList(const std::vector<String>& list)
        : std::vector<String>(list)
    { }

    static StringList fromQStringList(const QStringList& list);
    QStringList toQStringList() const;
    std::vector<std::string> toStdStringList() const;

    String join(const String& sep) const;
    StringList filter(const String& str) const;
    bool removeAll(const String& str);
    StringList& append(const StringList& other);
};
} // namespace loom
