#include "string.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include <QChar>
#include <QString>
#include <QStringList>

#include "brio/logger/log.h"
#include "framework/global/types/numbers.h"
#include "framework/global/types/utfcodec.h"

using namespace loom;

// ---------------------------------------------------------------------------------------------------------------
// Char, AsciiChar, AsciiStringView

char Char::toAscii(char16_t c, bool* ok)
{
    const bool ascii = isAscii(c);
    if (ok) {
        *ok = ascii;
    }
    return ascii ? static_cast<char>(c) : '?';
}

bool Char::isLetter(char16_t c)
{
    if (c < 128) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }
    return QChar::isLetter(static_cast<char32_t>(c));
}

bool Char::isSpace(char16_t c)
{
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) {
        return true;
    }
    if (c < 128) {
        return false;
    }
    return QChar::isSpace(static_cast<char32_t>(c));
}

bool Char::isPunct(char16_t c)
{
    return QChar::isPunct(static_cast<char32_t>(c));
}

Char Char::toLower(char16_t c)
{
    return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c)));
}

Char Char::toUpper(char16_t c)
{
    return static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c)));
}

char AsciiChar::toLower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char AsciiChar::toUpper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

AsciiStringView::AsciiStringView(const char* str)
    : m_size(str ? std::strlen(str) : 0)
    , m_data(str)
{ }

char AsciiStringView::at(size_t i) const
{
    IF_ASSERT_FAILED(i < size())
    {
        return 0;
    }
    return m_data[i];
}

size_t AsciiStringView::indexOf(char c) const
{
    for (size_t i = 0; i < m_size; ++i) {
        if (m_data[i] == c) {
            return i;
        }
    }
    return static_cast<size_t>(-1);
}

int AsciiStringView::toInt(bool* ok, int base) const
{
    if (!m_data) {
        if (ok) {
            *ok = false;
        }
        return 0;
    }
    return static_cast<int>(numbers::parseLong(std::string_view(m_data, m_size), ok, base));
}

double AsciiStringView::toDouble(bool* ok) const
{
    if (!m_data || m_size == 0) {
        return 0.0;
    }
    return numbers::parseDouble(std::string_view(m_data, m_size), ok);
}

// ---------------------------------------------------------------------------------------------------------------
// String: construction and conversion

namespace {
std::shared_ptr<std::u16string> makeData()
{
    return std::make_shared<std::u16string>();
}

std::shared_ptr<std::u16string> makeData(std::u16string&& text)
{
    return std::make_shared<std::u16string>(std::move(text));
}

std::u16string decodeUtf8(std::string_view utf8)
{
    std::u16string text;
    UtfCodec::utf8to16(utf8, text);
    return text;
}

std::u16string lowerUnits(const std::u16string& text)
{
    std::u16string lowered(text);
    for (char16_t& c : lowered) {
        c = Char::toLower(c);
    }
    return lowered;
}

bool equalIgnoreCase(char16_t a, char16_t b)
{
    return a == b || Char::toLower(a) == Char::toLower(b);
}
} // namespace

String::String()
    : m_data(makeData())
{ }

String::String(std::shared_ptr<std::u16string> data)
    : m_data(std::move(data))
{ }

String::String(const char* utf8)
    : m_data(utf8 ? makeData(decodeUtf8(utf8)) : makeData())
{ }

String::String(const char16_t* str)
    : m_data(str ? makeData(std::u16string(str)) : makeData())
{ }

String::String(const char16_t* str, size_t size)
    : m_data(!str ? makeData() : makeData(size == npos ? std::u16string(str) : std::u16string(str, size)))
{ }

String::String(const Char* unicode, size_t size)
    : m_data(makeData())
{
    if (!unicode) {
        return;
    }
    if (size == npos) {
        size = 0;
        while (unicode[size] != 0) {
            ++size;
        }
    }
    m_data->resize(size);
    for (size_t i = 0; i < size; ++i) {
        (*m_data)[i] = unicode[i];
    }
}

String::String(Char c)
    : m_data(makeData(std::u16string(1, c.unicode())))
{ }

String::String(char16_t c)
    : m_data(makeData(std::u16string(1, c)))
{ }

String::String(char32_t codePoint)
    : String(fromUcs4(&codePoint, 1))
{ }

String& String::operator=(const char16_t* str)
{
    if (!str) {
        clear();
        return *this;
    }
    if (m_data.use_count() != 1) {
        m_data = makeData(std::u16string(str));
    } else {
        m_data->assign(str);
    }
    return *this;
}

String String::fromStdString(const std::string& str)
{
    return String(makeData(decodeUtf8(str)));
}

String String::fromUtf8(const ByteArray& data)
{
    if (data.isEmpty()) {
        return String();
    }
    return String(makeData(decodeUtf8(std::string_view(data.constChar(), data.size()))));
}

String String::fromUtf8(const char* str, size_t len)
{
    if (!str) {
        return String();
    }
    return String(makeData(decodeUtf8(std::string_view(str, len == npos ? std::strlen(str) : len))));
}

String String::fromQString(const QString& str)
{
    return String(
        makeData(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), static_cast<size_t>(str.size()))));
}

String String::fromAscii(const char* str, size_t size)
{
    if (!str) {
        return String();
    }
    if (size == npos) {
        size = std::strlen(str);
    }
    std::u16string text(size, u'\0');
    for (size_t i = 0; i < size; ++i) {
        // Sign extension of the byte; callers pass ASCII, where this changes nothing.
        text[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(str[i])));
    }
    return String(makeData(std::move(text)));
}

namespace {
String fromUtf16Bytes(const ByteArray& data, bool littleEndian)
{
    const size_t used = data.size() & ~size_t(1);
    if (used < 2) {
        return String();
    }
    std::u16string text;
    text.reserve(used / 2);
    const uint8_t* bytes = data.constData();
    size_t i = 0;
    if (littleEndian ? (bytes[0] == 0xFF && bytes[1] == 0xFE) : (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
        i = 2;
    }
    for (; i < used; i += 2) {
        text.push_back(littleEndian ? static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8))
                                    : static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
    }
    return String(text.data(), text.size());
}
} // namespace

String String::fromUtf16LE(const ByteArray& data)
{
    return fromUtf16Bytes(data, true);
}

String String::fromUtf16BE(const ByteArray& data)
{
    return fromUtf16Bytes(data, false);
}

String String::fromStdWString(const std::wstring& str)
{
    std::u16string text(str.size(), u'\0');
    for (size_t i = 0; i < str.size(); ++i) {
        text[i] = static_cast<char16_t>(str[i]);
    }
    return String(makeData(std::move(text)));
}

String String::fromUcs4(const char32_t* str, size_t size)
{
    if (!str) {
        return String();
    }
    const std::u32string_view units = size == npos ? std::u32string_view(str) : std::u32string_view(str, size);
    std::string utf8;
    UtfCodec::utf32to8(units, utf8);
    return String(makeData(decodeUtf8(utf8)));
}

String String::fromUcs4(char32_t codePoint)
{
    return fromUcs4(&codePoint, 1);
}

String String::number(int n, int base)
{
    char buffer[16];
    const auto result = base == 16 ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<uint32_t>(n), 16)
                                   : std::to_chars(buffer, buffer + sizeof(buffer), n);
    return fromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

String String::number(int64_t n)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), n);
    return fromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

String String::number(uint64_t n)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), n);
    return fromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

String String::number(double value, int prec)
{
    const std::string text = numbers::formatDouble(value, prec);
    return fromAscii(text.c_str(), text.size());
}

std::string String::toStdString() const
{
    std::string utf8;
    UtfCodec::utf16to8(*m_data, utf8);
    return utf8;
}

ByteArray String::toUtf8() const
{
    ByteArray array(utf::utf8Length(*m_data), ByteArray::Uninitialized());
    const char* error = nullptr;
    const size_t written = utf::utf16to8(*m_data, reinterpret_cast<char*>(array.data()), &error);
    array.truncate(written);
    if (error) {
        LOGE() << error;
    }
    return array;
}

QString String::toQString() const
{
    return QString(reinterpret_cast<const QChar*>(m_data->data()), static_cast<qsizetype>(m_data->size()));
}

ByteArray String::toAscii(bool* ok) const
{
    if (ok) {
        *ok = true;
    }
    ByteArray array(m_data->size());
    uint8_t* bytes = array.data();
    for (size_t i = 0; i < m_data->size(); ++i) {
        bool unitOk = true;
        bytes[i] = static_cast<uint8_t>(Char::toAscii((*m_data)[i], &unitOk));
        if (!unitOk && ok) {
            *ok = false;
        }
    }
    return array;
}

std::wstring String::toStdWString() const
{
    return std::wstring(m_data->begin(), m_data->end());
}

std::u32string String::toUcs4() const
{
    std::string utf8;
    UtfCodec::utf16to8(*m_data, utf8);
    std::u32string ucs4;
    UtfCodec::utf8to32(utf8, ucs4);
    return ucs4;
}

int String::toInt(bool* ok, int base) const
{
    return static_cast<int>(numbers::parseLong(toStdString(), ok, base));
}

unsigned int String::toUInt(bool* ok, int base) const
{
    return static_cast<unsigned int>(numbers::parseLong(toStdString(), ok, base));
}

double String::toDouble(bool* ok) const
{
    return numbers::parseDouble(toStdString(), ok);
}

float String::toFloat(bool* ok) const
{
    return static_cast<float>(toDouble(ok));
}

// ---------------------------------------------------------------------------------------------------------------
// String: access and inspection

Char String::at(size_t i) const
{
    IF_ASSERT_FAILED(i < size())
    {
        return Char();
    }
    return (*m_data)[i];
}

char16_t& String::operator[](size_t i)
{
    return mutStr()[i];
}

bool String::contains(const String& str, CaseSensitivity cs) const
{
    if (cs == CaseSensitive) {
        return m_data->find(*str.m_data) != std::u16string::npos;
    }
    return lowerUnits(*m_data).find(lowerUnits(*str.m_data)) != std::u16string::npos;
}

size_t String::count(Char c) const
{
    return static_cast<size_t>(std::count(m_data->begin(), m_data->end(), c.unicode()));
}

size_t String::count(const String& str) const
{
    if (str.isEmpty()) {
        return 0;
    }
    size_t n = 0;
    for (size_t pos = m_data->find(*str.m_data); pos != std::u16string::npos;
         pos = m_data->find(*str.m_data, pos + str.size())) {
        ++n;
    }
    return n;
}

size_t String::indexOf(Char c, size_t from) const
{
    return m_data->find(c.unicode(), from);
}

size_t String::indexOf(const String& str, size_t from) const
{
    return m_data->find(*str.m_data, from);
}

size_t String::indexOf(const char16_t* str, size_t from) const
{
    return str ? m_data->find(str, from) : npos;
}

size_t String::lastIndexOf(Char c, size_t from) const
{
    return m_data->rfind(c.unicode(), from);
}

bool String::startsWith(Char c, CaseSensitivity cs) const
{
    if (isEmpty()) {
        return false;
    }
    const char16_t first = m_data->front();
    return cs == CaseSensitive ? first == c.unicode() : equalIgnoreCase(first, c.unicode());
}

bool String::endsWith(Char c, CaseSensitivity cs) const
{
    if (isEmpty()) {
        return false;
    }
    const char16_t last = m_data->back();
    return cs == CaseSensitive ? last == c.unicode() : equalIgnoreCase(last, c.unicode());
}

bool String::startsWith(const String& str, CaseSensitivity cs) const
{
    if (str.size() > size()) {
        return false;
    }
    for (size_t i = 0; i < str.size(); ++i) {
        const char16_t a = (*m_data)[i];
        const char16_t b = (*str.m_data)[i];
        if (a != b && (cs == CaseSensitive || !equalIgnoreCase(a, b))) {
            return false;
        }
    }
    return true;
}

bool String::endsWith(const String& str, CaseSensitivity cs) const
{
    if (str.size() > size()) {
        return false;
    }
    const size_t offset = size() - str.size();
    for (size_t i = 0; i < str.size(); ++i) {
        const char16_t a = (*m_data)[offset + i];
        const char16_t b = (*str.m_data)[i];
        if (a != b && (cs == CaseSensitive || !equalIgnoreCase(a, b))) {
            return false;
        }
    }
    return true;
}

bool String::isEqualIgnoreCase(const String& other) const
{
    if (size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < size(); ++i) {
        if (!equalIgnoreCase((*m_data)[i], (*other.m_data)[i])) {
            return false;
        }
    }
    return true;
}

bool String::operator==(const char* str) const
{
    if (!str) {
        return false;
    }
    const AsciiStringView v(str);
    if (v.size() != size()) {
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_X(Char::isAscii(v.at(i)));
        if (v.at(i) != Char::toAscii((*m_data)[i])) {
            return false;
        }
    }
    return true;
}

bool String::operator==(const AsciiStringView& view) const
{
    if (view.size() != size()) {
        return false;
    }
    for (size_t i = 0; i < view.size(); ++i) {
        if (view.ascii()[i] != Char::toAscii((*m_data)[i])) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// String: derived strings

String String::mid(size_t pos, size_t count) const
{
    if (pos > size()) {
        return String();
    }
    return String(makeData(m_data->substr(pos, count)));
}

String String::right(size_t n) const
{
    // A count beyond the size gives the whole text, as left() does.
    if (n >= size()) {
        return *this;
    }
    return mid(size() - n);
}

String String::trimmed() const
{
    size_t begin = 0;
    size_t end = size();
    while (begin < end && Char::isSpace((*m_data)[begin])) {
        ++begin;
    }
    while (end > begin && Char::isSpace((*m_data)[end - 1])) {
        --end;
    }
    return String(makeData(m_data->substr(begin, end - begin)));
}

String String::simplified() const
{
    return fromQString(toQString().simplified());
}

String String::toLower() const
{
    return fromQString(toQString().toLower());
}

String String::toUpper() const
{
    return fromQString(toQString().toUpper());
}

namespace {
String substitute(const std::u16string& text, const String* const* args, int count)
{
    std::u16string result;
    result.reserve(text.size());
    size_t literalStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'%' || i + 1 >= text.size() || text[i + 1] < u'1' || text[i + 1] > u'9') {
            ++i;
            continue;
        }
        result.append(text, literalStart, i - literalStart);
        const int number = text[i + 1] - u'0';
        if (number <= count) {
            result.append(args[number - 1]->constStr());
        } else {
            result.push_back(u'%');
            result.push_back(static_cast<char16_t>(u'0' + number - count));
        }
        i += 2;
        literalStart = i;
    }
    result.append(text, literalStart, std::u16string::npos);
    return String(result.data(), result.size());
}
} // namespace

String String::arg(const String& a1) const
{
    const String* args[] = { &a1 };
    return substitute(*m_data, args, 1);
}

String String::arg(const String& a1, const String& a2) const
{
    const String* args[] = { &a1, &a2 };
    return substitute(*m_data, args, 2);
}

String String::arg(const String& a1, const String& a2, const String& a3) const
{
    const String* args[] = { &a1, &a2, &a3 };
    return substitute(*m_data, args, 3);
}

String String::arg(const String& a1, const String& a2, const String& a3, const String& a4) const
{
    const String* args[] = { &a1, &a2, &a3, &a4 };
    return substitute(*m_data, args, 4);
}

String String::arg(const String& a1, const String& a2, const String& a3, const String& a4, const String& a5) const
{
    const String* args[] = { &a1, &a2, &a3, &a4, &a5 };
    return substitute(*m_data, args, 5);
}

namespace {
StringList splitAt(const std::u16string& text, const std::u16string& sep, SplitBehavior behavior)
{
    StringList parts;
    auto addPart = [&](size_t from, size_t to) {
        if (to > from || behavior != SkipEmptyParts) {
            parts.emplace_back(text.data() + from, to - from);
        }
    };
    if (sep.empty()) {
        addPart(0, text.size());
        return parts;
    }
    size_t start = 0;
    for (size_t pos = text.find(sep); pos != std::u16string::npos; pos = text.find(sep, start)) {
        addPart(start, pos);
        start = pos + sep.size();
    }
    addPart(start, text.size());
    return parts;
}
} // namespace

StringList String::split(const Char& sep, SplitBehavior behavior) const
{
    return splitAt(*m_data, std::u16string(1, sep.unicode()), behavior);
}

StringList String::split(const String& sep, SplitBehavior behavior) const
{
    return splitAt(*m_data, *sep.m_data, behavior);
}

// ---------------------------------------------------------------------------------------------------------------
// String: changing operations

void String::detach()
{
    if (m_data && m_data.use_count() != 1) {
        m_data = makeData(std::u16string(*m_data));
    }
}

std::u16string& String::mutStr()
{
    detach();
    return *m_data;
}

String& String::append(const String& str)
{
    // Appending a handle to itself reads the text it is about to change; keep a reference to the old buffer.
    const std::shared_ptr<std::u16string> source = str.m_data;
    mutStr().append(*source);
    return *this;
}

String& String::append(const char16_t* str)
{
    if (str) {
        mutStr().append(str);
    }
    return *this;
}

String& String::append(Char c)
{
    mutStr().push_back(c.unicode());
    return *this;
}

String& String::prepend(const String& str)
{
    const std::shared_ptr<std::u16string> source = str.m_data;
    mutStr().insert(0, *source);
    return *this;
}

String& String::prepend(Char c)
{
    mutStr().insert(size_t(0), 1, c.unicode());
    return *this;
}

String& String::insert(size_t pos, const String& str)
{
    if (pos > size()) {
        return *this;
    }
    const std::shared_ptr<std::u16string> source = str.m_data;
    mutStr().insert(pos, *source);
    return *this;
}

String& String::replace(const String& before, const String& after)
{
    if (before.isEmpty() || before == after) {
        return *this;
    }
    const size_t first = m_data->find(*before.m_data);
    if (first == std::u16string::npos) {
        return *this;
    }
    const std::u16string& from = *before.m_data;
    const std::u16string& to = *after.m_data;
    std::u16string result;
    result.reserve(size());
    size_t start = 0;
    for (size_t pos = first; pos != std::u16string::npos; pos = m_data->find(from, start)) {
        result.append(*m_data, start, pos - start);
        result.append(to);
        start = pos + from.size();
    }
    result.append(*m_data, start, std::u16string::npos);
    m_data = makeData(std::move(result));
    return *this;
}

String& String::replace(Char before, Char after)
{
    if (m_data->find(before.unicode()) == std::u16string::npos) {
        return *this;
    }
    std::u16string& text = mutStr();
    std::replace(text.begin(), text.end(), before.unicode(), after.unicode());
    return *this;
}

String& String::remove(const Char& c)
{
    const size_t pos = m_data->find(c.unicode());
    if (pos != std::u16string::npos) {
        mutStr().erase(pos, 1);
    }
    return *this;
}

String& String::remove(size_t pos, size_t len)
{
    if (pos > size()) {
        return *this;
    }
    mutStr().erase(pos, len);
    return *this;
}

String& String::chop(size_t n)
{
    mutStr().resize(n >= size() ? 0 : size() - n);
    return *this;
}

String& String::truncate(size_t n)
{
    mutStr().resize(n, u'\0');
    return *this;
}

void String::reserve(size_t n)
{
    mutStr().reserve(n);
}

void String::clear()
{
    mutStr().clear();
}

String String::toXmlEscaped(Char c)
{
    switch (c.unicode()) {
    case u'&':
        return String(u"&amp;");
    case u'<':
        return String(u"&lt;");
    case u'>':
        return String(u"&gt;");
    case u'"':
        return String(u"&quot;");
    default:
        break;
    }
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) {
        return String();
    }
    return String(c);
}

String String::toXmlEscaped(const String& str)
{
    std::u16string result;
    result.reserve(str.size());
    for (const char16_t c : *str.m_data) {
        switch (c) {
        case u'&':
            result.append(u"&amp;");
            break;
        case u'<':
            result.append(u"&lt;");
            break;
        case u'>':
            result.append(u"&gt;");
            break;
        case u'"':
            result.append(u"&quot;");
            break;
        default:
            if (c >= 0x20 || c == 0x09 || c == 0x0A || c == 0x0D) {
                result.push_back(c);
            }
            break;
        }
    }
    return String(result.data(), result.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Free functions and StringList

bool loom::lessThanCaseInsensitive(const String& a, const String& b)
{
    const String lowerA = a.toLower();
    const String lowerB = b.toLower();
    if (lowerA != lowerB) {
        return lowerA < lowerB;
    }
    return a < b;
}

std::ostream& loom::operator<<(std::ostream& stream, const String& str)
{
    const ByteArray utf8 = str.toUtf8();
    const char* text = utf8.constChar();
    const size_t length = std::strlen(text);
    if (length > 0) {
        stream.write(text, static_cast<std::streamsize>(length));
    }
    return stream;
}

StringList StringList::fromQStringList(const QStringList& list)
{
    StringList result;
    result.reserve(static_cast<size_t>(list.size()));
    for (const QString& item : list) {
        result.push_back(String::fromQString(item));
    }
    return result;
}

QStringList StringList::toQStringList() const
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(size()));
    for (const String& item : *this) {
        result.append(item.toQString());
    }
    return result;
}

std::vector<std::string> StringList::toStdStringList() const
{
    std::vector<std::string> result;
    result.reserve(size());
    for (const String& item : *this) {
        result.push_back(item.toStdString());
    }
    return result;
}

String StringList::join(const String& sep) const
{
    std::u16string result;
    for (size_t i = 0; i < size(); ++i) {
        if (i > 0) {
            result.append(sep.constStr());
        }
        result.append((*this)[i].constStr());
    }
    return String(result.data(), result.size());
}

StringList StringList::filter(const String& str) const
{
    StringList result;
    for (const String& item : *this) {
        if (item.contains(str)) {
            result.push_back(item);
        }
    }
    return result;
}

bool StringList::removeAll(const String& str)
{
    const size_t before = size();
    erase(std::remove(begin(), end(), str), end());
    return size() != before;
}

StringList& StringList::append(const StringList& other)
{
    insert(end(), other.begin(), other.end());
    return *this;
}
