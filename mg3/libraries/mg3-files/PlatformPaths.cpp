#include "PlatformPaths.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace PlatformPaths {

namespace {
std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Writable(QStandardPaths::StandardLocation location)
{
    return Utf8(QStandardPaths::writableLocation(location));
}

// Qt answers the executable's location only once the application object exists; the engine
// may ask earlier (and does in headless tools), so fall back to the kernel's answer.
QString ExecutableFile()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
} // namespace

std::string ApplicationDirPath()
{
    if (QCoreApplication::instance())
        return Utf8(QCoreApplication::applicationDirPath());
    return Utf8(QFileInfo(ExecutableFile()).path());
}

std::string ApplicationFilePath()
{
    return Utf8(ExecutableFile());
}

std::string AppDataLocation()
{
    return Writable(QStandardPaths::AppDataLocation);
}

std::string AppLocalDataLocation()
{
    return Writable(QStandardPaths::AppLocalDataLocation);
}

std::string DocumentsLocation()
{
    return Writable(QStandardPaths::DocumentsLocation);
}

std::string TempLocation()
{
    return Writable(QStandardPaths::TempLocation);
}

std::string HomeLocation()
{
    return Writable(QStandardPaths::HomeLocation);
}

std::string CurrentDirectory()
{
    return Utf8(QDir::currentPath());
}

std::string ParentPath(const std::string& path)
{
    return Utf8(QFileInfo(FromUtf8(path)).path());
}

std::string EnvironmentVariable(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

bool DirectoryExists(const std::string& path)
{
    return QFileInfo(FromUtf8(path)).isDir();
}

bool MakePath(const std::string& path)
{
    return QDir().mkpath(FromUtf8(path));
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    const auto cleaned = Utf8(QDir::cleanPath(QDir(FromUtf8(path)).absolutePath()));
    return cleaned.empty() ? path : cleaned;
}

std::wstring CanonicalPath(const std::wstring& path)
{
    const auto canonical = QFileInfo(QString::fromStdWString(path)).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical.toStdWString();
}

std::vector<std::string> SplitPathList(const std::string& text)
{
    std::vector<std::string> result;
    for (const auto& piece : FromUtf8(text).split(QLatin1Char(':'))) {
        const auto trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            result.push_back(Utf8(trimmed));
    }
    return result;
}

std::string ModulePath()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void*>(&ModulePath), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

std::string UserName()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return entry->pw_name;
    return std::to_string(getuid());
}

} // namespace PlatformPaths
