#include "framework/global/zipextractor.h"

#include <optional>

#include <QFileInfo>

#include "brio/logger/log.h"

#include "framework/global/filesystemshortcuts.h"
#include "framework/global/io/buffer.h"
#include "framework/global/io/ioretcodes.h"
#include "framework/global/serialization/zipreader.h"

namespace loom {
namespace {
// The entry's path resolved into its parts below the target folder ("a/../b" is "b"); none when it is
// absolute, names the folder itself or climbs above it.
std::optional<std::vector<std::string>> relativeParts(const std::string& entryPath)
{
    if (entryPath.empty() || entryPath.front() == '/') {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= entryPath.size()) {
        size_t slash = entryPath.find('/', start);
        if (slash == std::string::npos) {
            slash = entryPath.size();
        }
        const std::string part = entryPath.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

// A link already in the target folder would carry the write out of it; the check looks at the links
// themselves, dangling ones included, so it asks the disk directly.
bool passesThroughLink(const io::path_t& targetFolder, const std::vector<std::string>& parts)
{
    std::string path = targetFolder.toStdString();
    for (const std::string& part : parts) {
        path += "/" + part;
        if (QFileInfo(QString::fromStdString(path)).isSymLink()) {
            return true;
        }
    }
    return false;
}

Ret damagedArchive(const io::path_t& archivePath)
{
    LOGE() << "damaged or not a zip archive: " << archivePath;
    return io::makeIoRet(io::IoErrorCode::ReadFailed);
}
} // namespace

Ret ZipExtractor::extract(const io::path_t& archivePath, const io::path_t& targetFolder) const
{
    Ret ret = makePathThroughFileSystem(targetFolder);
    if (!ret) {
        return ret;
    }

    RetVal<ByteArray> archive = globalFileSystem()->readFile(archivePath);
    if (!archive.ret) {
        return archive.ret;
    }

    io::Buffer buffer(&archive.val);
    ZipReader reader(&buffer);
    const std::vector<ZipReader::EntryInfo> entries = reader.entries();
    if (reader.failed()) {
        return damagedArchive(archivePath);
    }

    for (const ZipReader::EntryInfo& entry : entries) {
        const std::string entryPath = entry.path.toStdString();
        const std::optional<std::vector<std::string>> parts = relativeParts(entryPath);
        if (!parts) {
            LOGW() << "skipped entry outside the target folder: " << entryPath;
            continue;
        }
        if (!entry.isDirectory && !entry.isFile) {
            LOGW() << "skipped entry that is neither a folder nor a file: " << entryPath;
            continue;
        }
        if (passesThroughLink(targetFolder, *parts)) {
            LOGW() << "skipped entry that would be written through a link: " << entryPath;
            continue;
        }

        io::path_t targetPath = targetFolder;
        for (const std::string& part : *parts) {
            targetPath += "/" + part;
        }

        if (entry.isDirectory) {
            ret = makePathThroughFileSystem(targetPath);
        } else {
            ret = makePathThroughFileSystem(io::directoryPart(targetPath));
            if (ret) {
                const ByteArray data = reader.entryBytes(entryPath);
                ret = reader.failed() ? damagedArchive(archivePath) : globalFileSystem()->writeFile(targetPath, data);
            }
        }

        if (!ret) {
            return ret;
        }
    }

    return ret;
}
} // namespace loom
