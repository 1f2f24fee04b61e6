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
constexpr size_t END_RECORD_SIZE = 22;
constexpr size_t MAX_COMMENT_SIZE = 0xFFFF;

uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The number of entries the archive's end record announces; none when there is no end record. The
// reader lists what it could index without telling a cut-off directory from a complete one, so the
// two counts are compared.
std::optional<size_t> announcedEntryCount(const ByteArray& archive)
{
    const size_t size = archive.size();
    if (size < END_RECORD_SIZE) {
        return std::nullopt;
    }
    const uint8_t* data = archive.constData();
    for (size_t back = 0; back <= MAX_COMMENT_SIZE && back + END_RECORD_SIZE <= size; ++back) {
        const uint8_t* end = data + size - END_RECORD_SIZE - back;
        if (read32(end) == 0x06054b50) {
            return size_t(end[10]) | size_t(end[11]) << 8;
        }
    }
    return std::nullopt;
}

// The entry's path split into its parts; none when it is absolute or climbs out with "..".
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
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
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
    const std::optional<size_t> announced = announcedEntryCount(archive.val);
    if (reader.failed() || !announced || *announced != entries.size()) {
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
