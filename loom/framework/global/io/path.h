#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "framework/global/types/string.h"
#include "framework/global/types/val.h"

class QString;
class QUrl;

namespace loom::io {
// A file system path as UTF-8 text with "/" separators. A path starting with ":" names a Qt resource.
struct path_t
{
    path_t() = default;
    path_t(const char* text);
    path_t(const std::string& text)
        : m_text(text)
    { }
    path_t(std::string&& text)
        : m_text(std::move(text))
    { }
    path_t(const String& text);
    path_t(const QString& text);
    path_t(const QUrl& url);

    const std::string& toStdString() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    bool empty() const { return m_text.empty(); }
    size_t size() const { return m_text.size(); }

    String asString() const;
    QString asQString() const;
    QUrl asQUrl() const;
    // One wchar_t per code point.
    std::wstring asStdWString() const;

    // A value built from a path holds its text.
    operator Val() const { return Val(m_text); }

    bool operator==(const path_t& other) const { return m_text == other.m_text; }
    bool operator!=(const path_t& other) const { return m_text != other.m_text; }
    bool operator<(const path_t& other) const { return m_text < other.m_text; }

    path_t& operator+=(const path_t& other)
    {
        m_text += other.m_text;
        return *this;
    }
    path_t operator+(const path_t& other) const { return path_t(m_text + other.m_text); }
    path_t operator+(const char* text) const { return path_t(m_text + (text ? text : "")); }
    path_t operator+(const std::string& text) const { return path_t(m_text + text); }

private:
    std::string m_text;
};

using paths_t = std::vector<path_t>;

inline std::ostream& operator<<(std::ostream& stream, const path_t& path)
{
    return stream << path.toStdString();
}

String pathToString(const path_t& path);
path_t toNativeSeparators(const path_t& path);
std::string pathsToString(const paths_t& paths, const std::string& delimiter = "; ");

// a + b with exactly the separators they bring, or one "/" between them when neither has it.
path_t joinPath(const path_t& a, const path_t& b);
// "txt" and ".txt" both give "path.txt".
path_t appendSuffix(const path_t& path, const std::string& suffix);

// Everything after the last "/"; without the suffix it is baseNameOf.
String fileNameOf(const String& path, bool includingSuffix = true);
path_t fileNameOf(const path_t& path, bool includingSuffix = true);
// "a/file.tar.gz" -> "file.tar"; "dir/.hidden" -> "".
path_t baseNameOf(const path_t& path);
// "a/file.tar.gz" -> "file".
path_t shortBaseNameOf(const path_t& path);
// "file.tar.gz" -> "gz"; "file." and "a.b/file" have none.
String suffixOf(const path_t& path);
// The suffix lower-cased.
std::string fileSuffix(const path_t& path);
// suffix is given in lower case and ASCII.
bool hasSuffix(const path_t& path, const char* suffix);

// "." without a "/"; empty for "/file".
path_t directoryPart(const String& path);
path_t directoryPart(const path_t& path);
String directoryPartString(const path_t& path);
// Like directoryPart, but "/" for "/file".
String directoryString(const String& path);

bool isAbsolute(const path_t& path);
bool isAbsolute(const String& path);
inline bool isRelative(const String& path)
{
    return !isAbsolute(path);
}

// The names the framework core knows these by.
String filename(const path_t& path, bool includingExtension = true);
String basename(const path_t& path);

// Whether a name typed by the user can become a file name on every platform.
bool isAllowedFileName(const path_t& name);
// Turns any text into a single name usable as a file name on every platform.
path_t escapeFileName(const path_t& name);
} // namespace loom::io
