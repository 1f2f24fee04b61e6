#include "path.h"

#include <array>
#include <cstring>

#include <QDir>
#include <QString>
#include <QUrl>

using namespace loom;
using namespace loom::io;

path_t::path_t(const char* text)
    : m_text(text ? text : "")
{ }

path_t::path_t(const String& text)
    : m_text(text.toStdString())
{ }

path_t::path_t(const QString& text)
    : m_text(text.toStdString())
{ }

path_t::path_t(const QUrl& url)
    : m_text(url.toLocalFile().toStdString())
{ }

String path_t::asString() const
{
    return String::fromStdString(m_text);
}

QString path_t::asQString() const
{
    return QString::fromStdString(m_text);
}

QUrl path_t::asQUrl() const
{
    return QUrl::fromLocalFile(asQString());
}

std::wstring path_t::asStdWString() const
{
    return asQString().toStdWString();
}

String loom::io::pathToString(const path_t& path)
{
    return path.asString();
}

path_t loom::io::toNativeSeparators(const path_t& path)
{
    return path_t(QDir::toNativeSeparators(path.asQString()));
}

std::string loom::io::pathsToString(const paths_t& paths, const std::string& delimiter)
{
    std::string result;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            result += delimiter;
        }
        result += paths[i].toStdString();
    }
    return result;
}

path_t loom::io::joinPath(const path_t& a, const path_t& b)
{
    const std::string& first = a.toStdString();
    const std::string& second = b.toStdString();
    if ((!first.empty() && first.back() == '/') || (!second.empty() && second.front() == '/')) {
        return path_t(first + second);
    }
    return path_t(first + "/" + second);
}

path_t loom::io::appendSuffix(const path_t& path, const std::string& suffix)
{
    if (!suffix.empty() && suffix.front() == '.') {
        return path + suffix;
    }
    return path + "." + suffix;
}

String loom::io::fileNameOf(const String& path, bool includingSuffix)
{
    if (!includingSuffix) {
        return baseNameOf(path_t(path)).asString();
    }
    const size_t slash = path.lastIndexOf(Char(u'/'));
    return slash == String::npos ? path : path.mid(slash + 1);
}

path_t loom::io::fileNameOf(const path_t& path, bool includingSuffix)
{
    return path_t(fileNameOf(path.asString(), includingSuffix));
}

path_t loom::io::baseNameOf(const path_t& path)
{
    const String text = path.asString();
    const size_t slash = text.lastIndexOf(Char(u'/'));
    const size_t nameStart = slash == String::npos ? 0 : slash + 1;
    const size_t dot = text.lastIndexOf(Char(u'.'));

    if (dot == String::npos || (slash != String::npos && dot < slash)) {
        return path_t(text.mid(nameStart));
    }
    if (dot == 0) {
        return path;
    }
    return path_t(text.mid(nameStart, dot - nameStart));
}

path_t loom::io::shortBaseNameOf(const path_t& path)
{
    const String text = path.asString();
    const size_t slash = text.lastIndexOf(Char(u'/'));
    const size_t nameStart = slash == String::npos ? 0 : slash + 1;
    const size_t dot = text.indexOf(Char(u'.'), nameStart);

    if (dot == String::npos) {
        return path_t(text.mid(nameStart));
    }
    if (dot == 0) {
        return path;
    }
    return path_t(text.mid(nameStart, dot - nameStart));
}

String loom::io::suffixOf(const path_t& path)
{
    const String text = path.asString();
    const size_t dot = text.lastIndexOf(Char(u'.'));
    if (dot == String::npos) {
        return String();
    }
    const size_t slash = text.lastIndexOf(Char(u'/'));
    if (slash != String::npos && dot < slash) {
        return String();
    }
    return text.mid(dot + 1);
}

std::string loom::io::fileSuffix(const path_t& path)
{
    return suffixOf(path).toLower().toStdString();
}

bool loom::io::hasSuffix(const path_t& path, const char* suffix)
{
    if (!suffix) {
        return false;
    }
    return suffixOf(path).toLower() == suffix;
}

path_t loom::io::directoryPart(const String& path)
{
    const size_t slash = path.lastIndexOf(Char(u'/'));
    if (slash == String::npos) {
        return path_t(".");
    }
    return path_t(path.left(slash));
}

path_t loom::io::directoryPart(const path_t& path)
{
    return directoryPart(path.asString());
}

String loom::io::directoryPartString(const path_t& path)
{
    return directoryPart(path.asString()).asString();
}

String loom::io::directoryString(const String& path)
{
    const size_t slash = path.lastIndexOf(Char(u'/'));
    if (slash == 0) {
        return String(u"/");
    }
    return directoryPart(path).asString();
}

bool loom::io::isAbsolute(const path_t& path)
{
    const std::string& text = path.toStdString();
    return !text.empty() && (text.front() == '/' || text.front() == ':');
}

bool loom::io::isAbsolute(const String& path)
{
    return !path.isEmpty() && (path.at(0) == u'/' || path.at(0) == u':');
}

String loom::io::filename(const path_t& path, bool includingExtension)
{
    return fileNameOf(path.asString(), includingExtension);
}

String loom::io::basename(const path_t& path)
{
    return shortBaseNameOf(path).asString();
}

bool loom::io::isAllowedFileName(const path_t& name)
{
    const String checked = shortBaseNameOf(name).asString();
    if (checked.isEmpty()) {
        return false;
    }

    const std::string upper = checked.toUpper().toStdString();
    for (const char c : upper) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 1 && byte <= 31) || std::strchr("<>:\"|?*", c) != nullptr) {
            return false;
        }
    }

    static const std::array<const char*, 24> RESERVED = {
        "CON",
        "PRN",
        "AUX",
        "NUL",
        "COM0",
        "COM1",
        "COM2",
        "COM3",
        "COM4",
        "COM5",
        "COM6",
        "COM7",
        "COM8",
        "COM9",
        "LPT0",
        "LPT1",
        "LPT2",
        "LPT3",
        "LPT4",
        "LPT5",
        "LPT6",
        "LPT7",
        "LPT8",
        "LPT9",
    };
    for (const char* reserved : RESERVED) {
        if (upper == reserved) {
            return false;
        }
    }

    const char last = upper.back();
    if (last == ' ' || last == '.' || last == '\\') {
        return false;
    }

    return upper.size() <= 96;
}

path_t loom::io::escapeFileName(const path_t& name)
{
    String text = name.asString().simplified();
    text.replace(Char(u' '), Char(u'_'));
    text.replace(Char(u'\n'), Char(u'_'));

    static const std::array<std::pair<const char16_t*, const char16_t*>, 9> LETTERS = { {
        { u"ä", u"ae" },
        { u"ö", u"oe" },
        { u"ü", u"ue" },
        { u"ß", u"ss" },
        { u"Ä", u"Ae" },
        { u"Ö", u"Oe" },
        { u"Ü", u"Ue" },
        { u"\u266D", u"b" },
        { u"\u266F", u"#" },
    } };
    for (const auto& [from, to] : LETTERS) {
        text.replace(String(from), String(to));
    }

    for (const char16_t c : std::u16string_view(u"<>:\"/\\|?*")) {
        text.replace(Char(c), Char(u'_'));
    }
    return path_t(text);
}
