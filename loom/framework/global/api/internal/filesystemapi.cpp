#include "framework/global/api/internal/filesystemapi.h"

#include <string>
#include <vector>

#include "brio/logger/log.h"

#include "framework/global/io/path.h"

namespace loom::api {
namespace {
QVariantMap retToMap(const Ret& ret)
{
    QVariantMap map;
    map["errcode"] = ret.code();
    map["success"] = ret.code() == 0;
    map["text"] = QString::fromStdString(ret.text());
    return map;
}

io::ScanMode scanModeOf(const QString& mode)
{
    if (mode == QLatin1String("FilesInCurrentDir")) {
        return io::ScanMode::FilesInCurrentDir;
    }
    if (mode == QLatin1String("FilesAndFoldersInCurrentDir")) {
        return io::ScanMode::FilesAndFoldersInCurrentDir;
    }
    if (mode != QLatin1String("FilesInCurrentDirAndSubdirs")) {
        LOGE() << "unknown mode: " << mode.toStdString();
    }
    return io::ScanMode::FilesInCurrentDirAndSubdirs;
}
} // namespace

FileSystemApi::FileSystemApi(IApiEngine* e)
    : ApiObject(e)
{ }

QString FileSystemApi::fileName(const QString& path) const
{
    return io::filename(io::path_t(path)).toQString();
}

QString FileSystemApi::baseName(const QString& path) const
{
    return io::basename(io::path_t(path)).toQString();
}

QVariantMap FileSystemApi::remove(const QString& path)
{
    return retToMap(m_fileSystem()->remove(io::path_t(path), false));
}

QVariantMap FileSystemApi::clear(const QString& path)
{
    return retToMap(m_fileSystem()->clear(io::path_t(path)));
}

QVariantMap FileSystemApi::copy(const QString& src, const QString& dst, bool replace)
{
    return retToMap(m_fileSystem()->copy(io::path_t(src), io::path_t(dst), replace));
}

QVariantMap FileSystemApi::scanFiles(const QString& rootDir, const QStringList& filters, const QString& mode)
{
    const io::ScanMode scanMode = scanModeOf(mode);
    std::vector<std::string> nameFilters;
    nameFilters.reserve(filters.size());
    for (const QString& f : filters) {
        nameFilters.push_back(f.toStdString());
    }

    const RetVal<io::paths_t> found = m_fileSystem()->scanFiles(io::path_t(rootDir), nameFilters, scanMode);
    QStringList paths;
    for (const io::path_t& p : found.val) {
        paths.append(p.asQString());
    }
    QVariantMap map = retToMap(found.ret);
    map["value"] = paths;
    return map;
}

QVariantMap FileSystemApi::writeTextFile(const QString& filePath, const QString& str)
{
    const QByteArray utf8 = str.toUtf8();
    const ByteArray data(reinterpret_cast<const uint8_t*>(utf8.constData()), size_t(utf8.size()));
    return retToMap(m_fileSystem()->writeFile(io::path_t(filePath), data));
}

QVariantMap FileSystemApi::readTextFile(const QString& filePath)
{
    const RetVal<ByteArray> read = m_fileSystem()->readFile(io::path_t(filePath));
    QVariantMap map = retToMap(read.ret);
    map["value"] = read.ret ? QString::fromUtf8(read.val.constChar(), qsizetype(read.val.size())) : QString();
    return map;
}
} // namespace loom::api
