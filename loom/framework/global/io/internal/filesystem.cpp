#include "filesystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include "brio/logger/log.h"

#include "framework/global/io/internal/dirlisting.h"

using namespace loom;
using namespace loom::io;

namespace {
Ret ioRet(IoErrorCode code)
{
    return makeIoRet(code);
}

Ret ioRetWithText(IoErrorCode code, const QString& text)
{
    Ret ret = makeIoRet(code);
    ret.setText(text.toStdString());
    return ret;
}

// A link counts as an entry even when its target is gone: it can still be removed or replaced.
bool entryExists(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

bool isRealDir(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

// A free name beside path, hidden, for staging a replacement or keeping the replaced entry.
QString siblingName(const QString& path, const char* tag)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    while (true) {
        const QString candidate = dir + "/." + info.fileName() + "." + tag + "-"
            + QString::number(QRandomGenerator::global()->generate(), 16);
        if (!entryExists(QFileInfo(candidate))) {
            return candidate;
        }
    }
}

// Renames an entry in place, never falling back to a copy, so it is cheap and leaves no half state.
bool renameEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Whether a folder copy would land inside its own source and so recurse into its own output.
bool isInside(const QString& dst, const QString& srcDir)
{
    const QString srcCanonical = QFileInfo(srcDir).canonicalFilePath();
    const QFileInfo dstInfo(dst);
    const QString parentCanonical = QFileInfo(dstInfo.absolutePath()).canonicalFilePath();
    if (srcCanonical.isEmpty() || parentCanonical.isEmpty()) {
        return false;
    }
    const QString dstResolved = parentCanonical + "/" + dstInfo.fileName();
    return dstResolved.startsWith(srcCanonical + "/");
}

// A regular file is written short only when something stopped it (no room, a size limit); the next
// write then fails and tells why.
Ret writeAll(QFileDevice& file, const ByteArray& data)
{
    const char* bytes = reinterpret_cast<const char*>(data.constData());
    const qint64 size = static_cast<qint64>(data.size());
    qint64 total = 0;
    while (total < size) {
        const qint64 count = file.write(bytes + total, size - total);
        if (count < 0) {
            return ioRetWithText(IoErrorCode::WriteFailed, file.errorString());
        }
        if (count == 0) {
            return ioRetWithText(IoErrorCode::WriteFailed, "Failed to write entire file");
        }
        total += count;
    }
    return make_ok();
}

DateTime toDateTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    return DateTime(Date(date.year(), date.month(), date.day()), Time(clock.hour(), clock.minute(), clock.second()));
}

QDir::Filters scanFilters(ScanMode mode)
{
    const QDir::Filters base = QDir::Readable | QDir::NoDotAndDotDot;
    switch (mode) {
    case ScanMode::FilesInCurrentDir:
    case ScanMode::FilesInCurrentDirAndSubdirs:
        return base | QDir::Files;
    case ScanMode::FoldersInCurrentDir:
        return base | QDir::Dirs;
    case ScanMode::FilesAndFoldersInCurrentDir:
        return base | QDir::Files | QDir::Dirs;
    }
    return base;
}

// Reads exactly size bytes; a failed or short read is an error, never zero bytes passed off as content.
Ret readWhole(QFile& file, ByteArray& data)
{
    const qint64 size = file.size();
    data.resize(static_cast<size_t>(size));
    qint64 total = 0;
    while (total < size) {
        const qint64 count = file.read(reinterpret_cast<char*>(data.data()) + total, size - total);
        if (count < 0) {
            const Ret ret = ioRetWithText(IoErrorCode::ReadFailed, file.errorString());
            data.clear();
            return ret;
        }
        if (count == 0) {
            LOGE() << "short read: " << total << " of " << size << " bytes, file: " << file.fileName();
            data.clear();
            return ioRet(IoErrorCode::ReadFailed);
        }
        total += count;
    }
    return make_ok();
}
} // namespace

FileSystem::~FileSystem()
{
    std::lock_guard lock(m_mutex);
    for (auto& [id, file] : m_streams) {
        if (file) {
            file->close();
        }
    }
    m_streams.clear();
}

Ret FileSystem::exists(const path_t& path) const
{
    return QFileInfo::exists(path.asQString()) ? make_ok() : ioRet(IoErrorCode::NotFound);
}

Ret FileSystem::remove(const path_t& path, bool onlyIfEmpty)
{
    const QFileInfo info(path.asQString());
    if (!entryExists(info)) {
        return make_ok();
    }

    // The link itself goes; its target is never touched.
    if (info.isSymLink()) {
        return removeFile(path);
    }
    if (info.isDir()) {
        return removeDir(path, onlyIfEmpty);
    }
    return removeFile(path);
}

Ret FileSystem::removeFile(const path_t& path)
{
    const QString qpath = path.asQString();
    if (QFile::remove(qpath)) {
        return make_ok();
    }

    LOGW() << "Failed to delete file. Setting write permission and trying again...";
    if (!QFile::setPermissions(qpath, QFile::permissions(qpath) | QFileDevice::WriteUser)) {
        LOGE() << "Failed to set write permission for file";
        return ioRet(IoErrorCode::RemoveFailed);
    }

    if (QFile::remove(qpath)) {
        return make_ok();
    }
    LOGE() << "Second delete attempt failed";
    return ioRet(IoErrorCode::RemoveFailed);
}

Ret FileSystem::removeDir(const path_t& path, bool onlyIfEmpty)
{
    if (!onlyIfEmpty) {
        const Ret ret = clear(path);
        if (!ret.success()) {
            LOGE() << "Failed to clear directory for deletion";
            return ret;
        }
    }

    // Hidden and special entries count: a folder holding only them is not empty.
    QDir dir(path.asQString());
    if (!dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        return ioRet(IoErrorCode::DirNotEmpty);
    }

    const QString name = dir.dirName();
    if (!dir.cdUp()) {
        return ioRet(IoErrorCode::NotFound);
    }
    if (dir.rmdir(name)) {
        return make_ok();
    }

    LOGW() << "Failed to delete directory. Setting write permission and trying again...";
    const QString qpath = path.asQString();
    if (!QFile::setPermissions(qpath, QFile::permissions(qpath) | QFileDevice::WriteUser)) {
        LOGE() << "Failed to set write permission for directory";
        return ioRet(IoErrorCode::RemoveFailed);
    }
    if (dir.rmdir(name)) {
        return make_ok();
    }
    LOGE() << "Second delete attempt failed";
    return ioRet(IoErrorCode::RemoveFailed);
}

Ret FileSystem::clear(const path_t& path)
{
    if (!QFileInfo::exists(path.asQString())) {
        return make_ok();
    }

    for (const QFileInfo& entry : listDirEntries(path.asQString())) {
        const path_t entryPath(entry.filePath());
        const Ret ret = (!entry.isDir() || entry.isSymLink()) ? removeFile(entryPath) : removeDir(entryPath, false);
        if (!ret.success()) {
            return ret;
        }
    }
    return make_ok();
}

Ret FileSystem::copy(const path_t& src, const path_t& dst, bool replace)
{
    // Without a trailing "/" the entry's own name is what gets staged and replaced beside it.
    const QString qsrc = QDir::cleanPath(src.asQString());
    const QString qdst = QDir::cleanPath(dst.asQString());
    if (!QFileInfo::exists(qsrc)) {
        return ioRet(IoErrorCode::NotFound);
    }
    if (QFileInfo(qsrc).isDir() && isInside(qdst, qsrc)) {
        LOGE() << "cannot copy a folder into itself: " << src << " to " << dst;
        return ioRet(IoErrorCode::CopyFailed);
    }

    if (!entryExists(QFileInfo(qdst))) {
        return copyRecursively(src, dst);
    }
    if (!replace) {
        return ioRet(IoErrorCode::AlreadyExists);
    }

    // The copy is made beside the destination first, so a failed copy leaves the destination as it was.
    const QString staged = siblingName(qdst, "copy");
    const Ret ret = copyRecursively(src, path_t(staged));
    if (!ret.success()) {
        remove(path_t(staged), false);
        return ret;
    }

    const Ret replaced = replaceWithStaged(staged, qdst, static_cast<int>(IoErrorCode::CopyFailed));
    if (!replaced.success()) {
        remove(path_t(staged), false);
    }
    return replaced;
}

Ret FileSystem::copyRecursively(const path_t& src, const path_t& dst)
{
    const QString qsrc = src.asQString();
    const QString qdst = dst.asQString();

    if (QFileInfo(qsrc).isDir()) {
        if (!QDir().mkdir(qdst)) {
            return ioRet(IoErrorCode::MakePathFailed);
        }

        const QStringList names = QDir(qsrc).entryList(
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString& name : names) {
            const Ret ret = copyRecursively(path_t(qsrc + "/" + name), path_t(qdst + "/" + name));
            if (!ret.success()) {
                return ret;
            }
        }
        return make_ok();
    }

    return QFile::copy(qsrc, qdst) ? make_ok() : ioRet(IoErrorCode::CopyFailed);
}

Ret FileSystem::replaceWithStaged(const QString& staged, const QString& dst, int failCode)
{
    // A file or link over a file or link: one rename swaps them, so there is no moment without dst.
    if (!isRealDir(QFileInfo(staged)) && !isRealDir(QFileInfo(dst))) {
        if (renameEntry(staged, dst)) {
            return make_ok();
        }
        LOGE() << "failed to put " << staged << " in place of " << dst << ": " << std::strerror(errno);
        return makeIoRet(failCode);
    }

    // A folder on either side: set the old entry aside, put the new one in, and only then drop the old.
    const QString aside = siblingName(dst, "old");
    if (!renameEntry(dst, aside)) {
        LOGE() << "failed to set aside " << dst << ": " << std::strerror(errno);
        return makeIoRet(failCode);
    }
    if (!renameEntry(staged, dst)) {
        LOGE() << "failed to put " << staged << " in place of " << dst << ": " << std::strerror(errno);
        if (!renameEntry(aside, dst)) {
            LOGE() << "failed to restore " << dst << ", its old content is in " << aside;
        }
        return makeIoRet(failCode);
    }

    const Ret removed = remove(path_t(aside), false);
    if (!removed.success()) {
        LOGW() << "replaced " << dst << ", but its old content stays in " << aside << ": " << removed.formatted();
    }
    return make_ok();
}

Ret FileSystem::move(const path_t& src, const path_t& dst, bool replace)
{
    // Without a trailing "/" the entry's own name is what gets staged and replaced beside it.
    const QString qsrc = QDir::cleanPath(src.asQString());
    const QString qdst = QDir::cleanPath(dst.asQString());
    if (!QFileInfo::exists(qsrc)) {
        return ioRet(IoErrorCode::NotFound);
    }

    const auto moveEntry = [](const QString& from, const QString& to) {
        return QFileInfo(from).isDir() ? QDir().rename(from, to) : QFile::rename(from, to);
    };

    if (!entryExists(QFileInfo(qdst))) {
        return moveEntry(qsrc, qdst) ? make_ok() : ioRet(IoErrorCode::MoveFailed);
    }
    if (!replace) {
        return ioRet(IoErrorCode::AlreadyExists);
    }

    // Moved beside the destination first (this is where a move across file systems copies), then
    // swapped in; on failure the source goes back and the destination is untouched.
    const QString staged = siblingName(qdst, "move");
    if (!moveEntry(qsrc, staged)) {
        return ioRet(IoErrorCode::MoveFailed);
    }
    const Ret ret = replaceWithStaged(staged, qdst, static_cast<int>(IoErrorCode::MoveFailed));
    if (!ret.success() && !moveEntry(staged, qsrc)) {
        LOGE() << "failed to move " << staged << " back to " << src;
    }
    return ret;
}

Ret FileSystem::makePath(const path_t& path) const
{
    return QDir().mkpath(path.asQString()) ? make_ok() : ioRet(IoErrorCode::MakePathFailed);
}

Ret FileSystem::makeLink(const path_t& targetPath, const path_t& linkPath) const
{
    return QFile::link(QDir::cleanPath(targetPath.asQString()), linkPath.asQString())
        ? make_ok()
        : ioRet(IoErrorCode::MakePathFailed);
}

EntryType FileSystem::entryType(const path_t& path) const
{
    const QFileInfo info(path.asQString());
    if (info.isFile()) {
        return EntryType::File;
    }
    if (info.isDir()) {
        return EntryType::Dir;
    }
    return EntryType::None;
}

RetVal<uint64_t> FileSystem::fileSize(const path_t& path) const
{
    const Ret ret = exists(path);
    if (!ret.success()) {
        return RetVal<uint64_t>::make_ret(ret, 0);
    }
    return RetVal<uint64_t>::make_ok(static_cast<uint64_t>(QFileInfo(path.asQString()).size()));
}

RetVal<paths_t> FileSystem::scanFiles(
    const path_t& rootDir, const std::vector<std::string>& nameFilters, ScanMode mode) const
{
    const Ret ret = exists(rootDir);
    if (!ret.success()) {
        return RetVal<paths_t>::make_ret(ret);
    }

    QStringList filters;
    for (const std::string& filter : nameFilters) {
        filters << QString::fromStdString(filter);
    }

    // Links to folders are not followed, so a link cycle cannot make the scan endless.
    const QDirIterator::IteratorFlags flags
        = mode == ScanMode::FilesInCurrentDirAndSubdirs ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
    QDirIterator it(rootDir.asQString(), filters, scanFilters(mode), flags);

    paths_t result;
    while (it.hasNext()) {
        result.push_back(path_t(it.next()));
    }
    return RetVal<paths_t>::make_ok(result);
}

bool FileSystem::grantAllPermissions(const path_t& path)
{
    return QFile::setPermissions(path.asQString(), QFileDevice::Permissions(0x7777));
}

RetVal<ByteArray> FileSystem::readFile(const path_t& filePath) const
{
    RetVal<ByteArray> result;
    result.ret = exists(filePath);
    if (!result.ret.success()) {
        return result;
    }

    QFile file(filePath.asQString());
    if (!file.open(QIODevice::ReadOnly)) {
        result.ret = ioRet(IoErrorCode::ReadFailed);
        return result;
    }
    result.ret = readWhole(file, result.val);
    file.close();
    return result;
}

Ret FileSystem::readFile(const path_t& filePath, ByteArray& data) const
{
    QFile file(filePath.asQString());
    if (!file.open(QIODevice::ReadOnly)) {
        return ioRetWithText(IoErrorCode::ReadFailed, file.errorString());
    }
    const Ret ret = readWhole(file, data);
    file.close();
    return ret;
}

Ret FileSystem::writeFile(const path_t& filePath, const ByteArray& data)
{
    // Written to a temporary file in the same folder and renamed over the old one on commit, so a
    // crash or a full disk never leaves a half-written file behind. Unbuffered, so that a write the
    // system cuts short is seen here and not lost in a later flush.
    QSaveFile file(filePath.asQString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return ioRetWithText(IoErrorCode::WriteFailed, file.errorString());
    }

    const Ret ret = writeAll(file, data);
    if (!ret.success()) {
        file.cancelWriting();
        return ret;
    }
    if (!file.commit()) {
        return ioRetWithText(IoErrorCode::WriteFailed, file.errorString());
    }
    return make_ok();
}

RetVal<StreamId> FileSystem::openStream(const path_t& filePath, bool append)
{
    // Unbuffered, so that a failed write is seen by the write that caused it, not at some later flush.
    auto file = std::make_unique<QFile>(filePath.asQString());
    const QIODevice::OpenMode mode = (append ? QIODevice::Append : QIODevice::WriteOnly) | QIODevice::Unbuffered;
    if (!file->open(mode)) {
        return RetVal<StreamId>::make_ret(
            ioRetWithText(IoErrorCode::WriteFailed, file->errorString()), INVALID_STREAM_ID);
    }

    std::lock_guard lock(m_mutex);
    const StreamId id = m_nextStreamId++;
    m_streams[id] = std::move(file);
    return RetVal<StreamId>::make_ok(id);
}

Ret FileSystem::writeToStream(StreamId id, const ByteArray& data, uint64_t offset)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(id);
    if (it == m_streams.end()) {
        return ioRet(IoErrorCode::WriteFailed);
    }
    QFile* file = it->second.get();
    IF_ASSERT_FAILED(file)
    {
        return ioRet(IoErrorCode::WriteFailed);
    }

    if (offset != STREAM_CURRENT_POS && !file->seek(static_cast<qint64>(offset))) {
        return ioRetWithText(IoErrorCode::WriteFailed, file->errorString());
    }

    return writeAll(*file, data);
}

Ret FileSystem::closeStream(StreamId id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(id);
    if (it == m_streams.end()) {
        return ioRet(IoErrorCode::WriteFailed);
    }
    std::unique_ptr<QFile> file = std::move(it->second);
    m_streams.erase(it);
    IF_ASSERT_FAILED(file)
    {
        return ioRet(IoErrorCode::WriteFailed);
    }

    // The close may be where the system reports a deferred write error.
    file->unsetError();
    file->close();
    if (file->error() != QFileDevice::NoError) {
        return ioRetWithText(IoErrorCode::WriteFailed, file->errorString());
    }
    return make_ok();
}

path_t FileSystem::tempPath() const
{
    return path_t(QDir::tempPath());
}

path_t FileSystem::canonicalFilePath(const path_t& filePath) const
{
    return path_t(QFileInfo(filePath.asQString()).canonicalFilePath());
}

path_t FileSystem::absolutePath(const path_t& filePath) const
{
    return path_t(QFileInfo(filePath.asQString()).absolutePath());
}

path_t FileSystem::absoluteFilePath(const path_t& filePath) const
{
    return path_t(QFileInfo(filePath.asQString()).absoluteFilePath());
}

DateTime FileSystem::birthTime(const path_t& filePath) const
{
    return toDateTime(QFileInfo(filePath.asQString()).fileTime(QFileDevice::FileBirthTime));
}

DateTime FileSystem::lastModified(const path_t& filePath) const
{
    return toDateTime(QFileInfo(filePath.asQString()).fileTime(QFileDevice::FileModificationTime));
}

Ret FileSystem::checkWritable(const path_t& filePath)
{
    const QString path = filePath.asQString();
    const QFileInfo info(path);

    if (!info.exists()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return ioRetWithText(IoErrorCode::WriteFailed, file.errorString());
        }
        file.close();
        file.remove();
        return make_ok();
    }

    if (info.isWritable()) {
        return make_ok();
    }

    // Append leaves the content as it is.
    QFile file(path);
    if (!file.open(QIODevice::Append)) {
        return ioRetWithText(IoErrorCode::WriteFailed, file.errorString());
    }
    file.close();
    return make_ok();
}
