#include "zipcontainer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

#include <zlib.h>

#include "brio/logger/log.h"

#include "framework/global/io/iodevice.h"

using namespace loom;

namespace {
constexpr uint32_t LocalHeaderSignature = 0x04034B50;
constexpr uint32_t CentralHeaderSignature = 0x02014B50;
constexpr uint32_t EndRecordSignature = 0x06054B50;

constexpr size_t LocalHeaderSize = 30;
constexpr size_t CentralHeaderSize = 46;
constexpr size_t EndRecordSize = 22;

constexpr uint16_t VersionNeeded = 20;
constexpr uint16_t VersionMadeBy = 0x0300; // UNIX
constexpr uint16_t Utf8NameFlag = 0x0800;
constexpr uint16_t MethodStored = 0;
constexpr uint16_t MethodDeflated = 8;

constexpr size_t MaxNameLength = 0xFFFF;
constexpr size_t MaxEntries = 0xFFFF;

// Central directory header fields.
enum CentralField : size_t {
    CVersionMadeBy = 4,
    CVersionNeeded = 6,
    CFlags = 8,
    CMethod = 10,
    CTime = 12,
    CDate = 14,
    CCrc = 16,
    CCompressedSize = 20,
    CUncompressedSize = 24,
    CNameLength = 28,
    CExtraLength = 30,
    CCommentLength = 32,
    CExternalAttributes = 38,
    CLocalHeaderOffset = 42,
};

uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// The name every reading operation uses: up to the first zero byte, without leading "/", "./" and "../"
// and without trailing "/".
std::string normalisedName(const ByteArray& stored)
{
    const char* text = stored.constChar();
    const size_t length = text ? ::strnlen(text, stored.size()) : 0;
    std::string_view name(text, length);
    while (!name.empty()) {
        if (name.front() == '/') {
            name.remove_prefix(1);
        } else if (name.starts_with("./")) {
            name.remove_prefix(2);
        } else if (name.starts_with("../")) {
            name.remove_prefix(3);
        } else {
            while (!name.empty() && name.back() == '/') {
                name.remove_suffix(1);
            }
            break;
        }
    }
    return std::string(name);
}

uint32_t crcOf(const uint8_t* data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes 32-bit lengths.
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

void dosDateTime(uint16_t& time, uint16_t& date)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (!::localtime_r(&now, &local) || local.tm_year <= 0) {
        time = 0;
        date = 0;
        return;
    }
    time = static_cast<uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    date = static_cast<uint16_t>((local.tm_year + 1900 - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
}

std::tm decodeDosDateTime(uint16_t time, uint16_t date)
{
    std::tm tm {};
    tm.tm_sec = (time & 31) * 2;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_hour = (time >> 11) & 31;
    tm.tm_mday = date & 31;
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_year = (date >> 9) + 80;
    return tm;
}

// Raw deflate of the whole data in one call; nothing when zlib runs out of memory.
std::optional<ByteArray> deflateAll(const ByteArray& data)
{
    z_stream zs {};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // deflateBound is enough for any input, so one call always finishes.
    ByteArray out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.constData());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}
} // namespace

class ZipContainer::Impl
{
public:
    enum class EntryType {
        Directory = 0,
        File,
        Symlink,
    };

    struct Record
    {
        uint8_t header[CentralHeaderSize] = {};
        ByteArray name;
        ByteArray extra;
        ByteArray comment;
    };

    explicit Impl(io::IODevice* device)
        : device(device)
    { }

    io::IODevice* device = nullptr;
    bool indexDirty = true;
    std::vector<Record> records;
    ByteArray archiveComment;
    uint32_t directoryStart = 0;
    Status status = NoError;
    CompressionPolicy policy = Always;
    // Entries were added here: the records are this archive's own directory, not something to read back.
    bool written = false;

    void setStatus(Status s)
    {
        if (status == NoError) {
            status = s;
        }
    }

    void ensureIndex()
    {
        if (indexDirty) {
            scanFiles();
        }
    }

    void scanFiles();
    FileInfo fillFileInfo(size_t index) const;
    void addEntry(EntryType type, const std::string& name, const ByteArray& data);
    void finish();

    const Record* find(const std::string& name) const;
    ByteArray readEntry(const Record& record, const std::string& name);
    std::optional<ByteArray> inflateEntry(const uint8_t* in, size_t inSize, uint32_t declaredSize);

    ByteArray damaged(const char* what, const std::string& name)
    {
        LOGW() << "Zip: " << what << ": " << name;
        setStatus(ReadError);
        return ByteArray();
    }
};

void ZipContainer::Impl::scanFiles()
{
    if (!device->isOpen() && !device->open(io::IODevice::ReadOnly)) {
        setStatus(OpenError);
        return;
    }
    if (!device->isOpenModeReadable()) {
        setStatus(ReadError);
        return;
    }
    indexDirty = false;
    if (written) {
        return;
    }

    // Everything below reads from the device's bytes in place, each access checked against the size, so
    // that no offset in the archive can move the device past its end (which would grow it).
    const size_t size = device->size();
    const uint8_t* data = device->readData();
    if (!data && size > 0) {
        setStatus(ReadError);
        return;
    }
    const size_t start = device->pos();
    const uint32_t first = (start <= size && size - start >= 4) ? get32(data + start) : 0;
    // An archive without entries is only its end record. From here on, an index that cannot be read
    // whole is ReadError: the caller must be able to tell it from an archive that holds fewer entries.
    if (first != LocalHeaderSignature && first != EndRecordSignature) {
        LOGW() << "Zip: not a zip file!";
        setStatus(ReadError);
        return;
    }

    // Offsets are 32-bit and read as signed: archives of 2 GiB or more are not supported.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        LOGW() << "Zip: EndOfDirectory not found";
        setStatus(ReadError);
        return;
    }
    const int64_t signedSize = static_cast<int64_t>(size);
    int64_t endRecord = -1;
    size_t trailing = 0;
    for (size_t i = 0; i <= 0xFFFF; ++i) {
        const int64_t candidate = signedSize - static_cast<int64_t>(EndRecordSize + i);
        if (candidate < 0) {
            break;
        }
        if (get32(data + candidate) == EndRecordSignature) {
            endRecord = candidate;
            trailing = i;
            break;
        }
    }
    if (endRecord < 0) {
        LOGW() << "Zip: EndOfDirectory not found";
        setStatus(ReadError);
        return;
    }

    const uint8_t* end = data + endRecord;
    const uint16_t commentLength = get16(end + 20);
    if (commentLength != trailing) {
        LOGW() << "Zip: failed to parse zip file.";
    }
    archiveComment = ByteArray(end + EndRecordSize, std::min<size_t>(commentLength, trailing));

    const uint16_t total = get16(end + 10);
    size_t pos = get32(end + 16);
    for (uint16_t k = 0; k < total; ++k) {
        if (pos > size || size - pos < CentralHeaderSize) {
            LOGW() << "Zip: Failed to read complete header, index may be incomplete";
            setStatus(ReadError);
            return;
        }
        if (get32(data + pos) != CentralHeaderSignature) {
            LOGW() << "Zip: invalid header signature, index may be incomplete";
            setStatus(ReadError);
            return;
        }
        Record record;
        std::memcpy(record.header, data + pos, CentralHeaderSize);
        pos += CentralHeaderSize;

        const size_t nameLength = get16(record.header + CNameLength);
        const size_t extraLength = get16(record.header + CExtraLength);
        const size_t commentLen = get16(record.header + CCommentLength);
        if (size - pos < nameLength) {
            LOGW() << "Zip: Failed to read filename from zip index, index may be incomplete";
            setStatus(ReadError);
            return;
        }
        record.name = ByteArray(data + pos, nameLength);
        pos += nameLength;
        if (size - pos < extraLength) {
            LOGW() << "Zip: Failed to read extra field in zip file, skipping file, index may be incomplete";
            setStatus(ReadError);
            return;
        }
        record.extra = ByteArray(data + pos, extraLength);
        pos += extraLength;
        if (size - pos < commentLen) {
            LOGW() << "Zip: Failed to read read file comment, index may be incomplete";
            setStatus(ReadError);
            return;
        }
        record.comment = ByteArray(data + pos, commentLen);
        pos += commentLen;
        records.push_back(std::move(record));
    }
}

ZipContainer::FileInfo ZipContainer::Impl::fillFileInfo(size_t index) const
{
    if (index >= records.size()) {
        throw std::out_of_range("ZipContainer: entry index out of range");
    }
    const Record& record = records[index];
    const uint8_t* h = record.header;
    FileInfo info;

    const uint8_t host = static_cast<uint8_t>(get16(h + CVersionMadeBy) >> 8);
    const uint32_t attributes = get32(h + CExternalAttributes);
    bool isDirectory = false;
    bool isSymlink = false;
    switch (host) {
    case 0: // MS-DOS (FAT)
    case 6: // HPFS
    case 11: // NTFS
    case 14: // VFAT
        isDirectory = (attributes & 0x90) == 0x10;
        break;
    case 3: { // UNIX
        const uint32_t type = (attributes >> 16) & 0xF000;
        isDirectory = type == 0x4000;
        isSymlink = type == 0xA000;
        break;
    }
    default:
        LOGW_F("Zip: Zip entry format at %zu is not supported.", index);
        return info;
    }

    info.path = normalisedName(record.name);
    info.isDirectory = isDirectory;
    info.isSymlink = isSymlink;
    info.isFile = !isDirectory && !isSymlink;
    info.crc = get32(h + CCrc);
    info.size = get32(h + CUncompressedSize);
    info.modifiedTime = decodeDosDateTime(get16(h + CTime), get16(h + CDate));
    return info;
}

const ZipContainer::Impl::Record* ZipContainer::Impl::find(const std::string& name) const
{
    for (const Record& record : records) {
        if (normalisedName(record.name) == name) {
            return &record;
        }
    }
    return nullptr;
}

uint64_t ZipContainer::maxInflatedSize(uint64_t compressedSize)
{
    // Below 2 GiB, the most deflate can code (258 bytes in two bits, 1032 to one, plus block headers), and
    // past 64 MiB no more than 256 times the compressed size: larger ratios are zip bombs, not user data.
    constexpr uint64_t hardLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    constexpr uint64_t ratioFloor = uint64_t(64) << 20;
    const uint64_t deflateLimit = compressedSize * 1032 + 1024;
    const uint64_t ratioLimit = std::max(ratioFloor, compressedSize * 256);
    return std::min({ hardLimit, deflateLimit, ratioLimit });
}

std::optional<ByteArray> ZipContainer::Impl::inflateEntry(const uint8_t* in, size_t inSize, uint32_t declaredSize)
{
    const uint64_t maxSize = ZipContainer::maxInflatedSize(inSize);
    if (declaredSize > maxSize) {
        // Past 2 GiB, more than the compressed bytes could ever give, or a bomb's ratio.
        LOGW() << "Zip: entry claims " << declaredSize << " bytes, more than " << maxSize << " allowed for its "
               << inSize << " compressed bytes";
        return std::nullopt;
    }

    z_stream zs {};
    if (inflateInit2(&zs, -15) != Z_OK) {
        LOGW() << "Zip: Z_MEM_ERROR: Not enough memory";
        return std::nullopt;
    }
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(inSize);

    // The declared size is where the output starts; a smaller one than the data (seen in the wild) grows.
    size_t length = declaredSize == 0 ? 1 : declaredSize;
    ByteArray out(length);
    std::optional<ByteArray> result;
    while (true) {
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(length - zs.total_out);
        const int status = inflate(&zs, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            out.resize(zs.total_out);
            result = std::move(out);
            break;
        }
        if ((status == Z_OK || status == Z_BUF_ERROR) && zs.avail_out == 0) {
            if (length >= maxSize) {
                LOGW() << "Zip: entry inflates beyond " << maxSize << " bytes";
                break;
            }
            length = static_cast<size_t>(std::min<uint64_t>(uint64_t(length) * 2, maxSize));
            out.resize(length);
            continue;
        }
        if (status == Z_OK) {
            continue;
        }
        if (status == Z_MEM_ERROR) {
            LOGW() << "Zip: Z_MEM_ERROR: Not enough memory";
        } else if (status == Z_BUF_ERROR || status == Z_NEED_DICT || status == Z_DATA_ERROR) {
            // Z_BUF_ERROR with room left: the input ended before the stream did.
            LOGW() << "Zip: Z_DATA_ERROR: Input data is corrupted";
        }
        break;
    }
    inflateEnd(&zs);
    return result;
}

ByteArray ZipContainer::Impl::readEntry(const Record& record, const std::string& name)
{
    const uint8_t* h = record.header;
    const uint16_t versionNeeded = get16(h + CVersionNeeded);
    if (versionNeeded > VersionNeeded) {
        LOGW_F("Zip: .ZIP specification version %d implementation is needed to extract the data.",
            static_cast<int>(versionNeeded));
        return ByteArray();
    }
    if (!device->isOpenModeReadable()) {
        return ByteArray();
    }
    const size_t size = device->size();
    const uint8_t* data = device->readData();
    const size_t localOffset = get32(h + CLocalHeaderOffset);
    if (!data || localOffset > size || size - localOffset < LocalHeaderSize) {
        return damaged("local header past the end of the archive", name);
    }
    const uint8_t* local = data + localOffset;
    const size_t skip = LocalHeaderSize + get16(local + 26) + get16(local + 28);

    if (get16(h + CFlags) & 1) {
        LOGW() << "Zip: Unsupported encryption method is needed to extract the data.";
        return ByteArray();
    }

    const size_t compressedSize = get32(h + CCompressedSize);
    const uint32_t uncompressedSize = get32(h + CUncompressedSize);
    if (size - localOffset < skip || size - localOffset - skip < compressedSize) {
        return damaged("entry data past the end of the archive", name);
    }
    const uint8_t* compressed = local + skip;

    ByteArray out;
    const uint16_t method = get16(local + 8);
    if (method == MethodStored) {
        out = ByteArray(compressed, std::min<size_t>(compressedSize, uncompressedSize));
    } else if (method == MethodDeflated) {
        std::optional<ByteArray> inflated = inflateEntry(compressed, compressedSize, uncompressedSize);
        if (!inflated) {
            return damaged("cannot inflate entry", name);
        }
        out = std::move(*inflated);
    } else {
        LOGW_F("Zip: Unsupported compression method %d is needed to extract the data.", static_cast<int>(method));
        return ByteArray();
    }

    if (crcOf(out.constData(), out.size()) != get32(h + CCrc)) {
        return damaged("CRC-32 mismatch", name);
    }
    return out;
}

void ZipContainer::Impl::addEntry(EntryType type, const std::string& name, const ByteArray& data)
{
    if (!device->isOpen() && !device->open(io::IODevice::WriteOnly)) {
        setStatus(OpenError);
        return;
    }

    std::string storedName = name;
    if (storedName.size() > MaxNameLength) {
        LOGW() << "Zip: Filename is too long, chopping it to 65535 bytes";
        storedName.resize(MaxNameLength);
    }
    if (records.size() >= MaxEntries) {
        LOGW() << "Zip: an archive holds at most 65535 entries; left out: " << storedName;
        setStatus(WriteError);
        return;
    }

    if (data.size() > std::numeric_limits<uint32_t>::max()) {
        LOGW() << "Zip: entries of 4 GiB or more are not supported; left out: " << storedName;
        setStatus(WriteError);
        return;
    }

    const bool compress = policy == Always || (policy == Auto && data.size() >= 64);
    ByteArray stored = data;
    uint16_t method = MethodStored;
    if (compress) {
        if (std::optional<ByteArray> deflated = deflateAll(data)) {
            stored = std::move(*deflated);
            method = MethodDeflated;
        } else {
            // Kept readable: stored as it is rather than left half-written.
            LOGW() << "Zip: Z_MEM_ERROR: Not enough memory to compress file, skipping";
        }
    }

    // Sizes and offsets are 32-bit; an entry that would not fit is left out instead of written wrong.
    const uint64_t end = uint64_t(directoryStart) + LocalHeaderSize + storedName.size() + stored.size();
    if (end > std::numeric_limits<uint32_t>::max()) {
        LOGW() << "Zip: the archive cannot grow past 4 GiB; left out: " << storedName;
        setStatus(WriteError);
        return;
    }

    Record record;
    uint8_t* h = record.header;
    put32(h, CentralHeaderSignature);
    put16(h + CVersionMadeBy, VersionMadeBy);
    put16(h + CVersionNeeded, VersionNeeded);
    put16(h + CFlags, Utf8NameFlag);
    put16(h + CMethod, method);
    uint16_t time = 0;
    uint16_t date = 0;
    dosDateTime(time, date);
    put16(h + CTime, time);
    put16(h + CDate, date);
    put32(h + CCrc, crcOf(data.constData(), data.size()));
    put32(h + CCompressedSize, static_cast<uint32_t>(stored.size()));
    put32(h + CUncompressedSize, static_cast<uint32_t>(data.size()));
    put16(h + CNameLength, static_cast<uint16_t>(storedName.size()));
    uint32_t mode = 0;
    switch (type) {
    case EntryType::Directory:
        mode = 0x41E4; // 040744
        break;
    case EntryType::File:
        mode = 0x81E4; // 0100744
        break;
    case EntryType::Symlink:
        mode = 0xA1E4; // 0120744
        break;
    }
    put32(h + CExternalAttributes, mode << 16);
    put32(h + CLocalHeaderOffset, directoryStart);
    record.name = ByteArray(storedName.data(), storedName.size());

    // The local header repeats the central fields from "version needed" to "extra field length".
    uint8_t local[LocalHeaderSize];
    put32(local, LocalHeaderSignature);
    std::memcpy(local + 4, h + CVersionNeeded, LocalHeaderSize - 4);

    device->seek(directoryStart);
    bool complete = device->write(local, LocalHeaderSize) == LocalHeaderSize;
    complete = device->write(record.name) == record.name.size() && complete;
    complete = device->write(stored) == stored.size() && complete;
    if (!complete) {
        setStatus(WriteError);
    }
    records.push_back(std::move(record));
    written = true;
    directoryStart = static_cast<uint32_t>(device->pos());
    indexDirty = true;
}

void ZipContainer::Impl::finish()
{
    const io::IODevice::OpenMode mode = device->openMode();
    if (mode != io::IODevice::WriteOnly && mode != io::IODevice::ReadWrite) {
        device->close();
        return;
    }

    bool complete = device->seek(directoryStart);
    for (const Record& record : records) {
        complete = device->write(record.header, CentralHeaderSize) == CentralHeaderSize && complete;
        complete = device->write(record.name) == record.name.size() && complete;
        complete = device->write(record.extra) == record.extra.size() && complete;
        complete = device->write(record.comment) == record.comment.size() && complete;
    }

    uint8_t end[EndRecordSize] = {};
    put32(end, EndRecordSignature);
    put16(end + 8, static_cast<uint16_t>(records.size()));
    put16(end + 10, static_cast<uint16_t>(records.size()));
    put32(end + 12, static_cast<uint32_t>(device->pos() - directoryStart));
    put32(end + 16, directoryStart);
    put16(end + 20, static_cast<uint16_t>(archiveComment.size()));
    complete = device->write(end, EndRecordSize) == EndRecordSize && complete;
    complete = device->write(archiveComment) == archiveComment.size() && complete;
    device->close();
    if (!complete) {
        setStatus(WriteError);
    }
}

// ---------------------------------------------------------------------------------------------------------------

ZipContainer::ZipContainer(io::IODevice* device)
    : m_impl(std::make_unique<Impl>(device))
{ }

ZipContainer::~ZipContainer()
{
    close();
}

int ZipContainer::entryCount()
{
    m_impl->ensureIndex();
    return static_cast<int>(m_impl->records.size());
}

bool ZipContainer::hasEntry(const std::string& name)
{
    m_impl->ensureIndex();
    return m_impl->find(name) != nullptr;
}

std::vector<ZipContainer::FileInfo> ZipContainer::entryInfos()
{
    m_impl->ensureIndex();
    std::vector<FileInfo> infos;
    infos.reserve(m_impl->records.size());
    for (size_t i = 0; i < m_impl->records.size(); ++i) {
        infos.push_back(m_impl->fillFileInfo(i));
    }
    return infos;
}

ByteArray ZipContainer::fileData(const std::string& name)
{
    m_impl->ensureIndex();
    const Impl::Record* record = m_impl->find(name);
    if (!record) {
        return ByteArray();
    }
    return m_impl->readEntry(*record, name);
}

void ZipContainer::putFile(const std::string& name, const ByteArray& data)
{
    m_impl->addEntry(Impl::EntryType::File, name, data);
}

void ZipContainer::putDirectory(const std::string& path)
{
    std::string name = path;
    if (name.empty() || name.back() != '/') {
        name += '/';
    }
    m_impl->addEntry(Impl::EntryType::Directory, name, ByteArray());
}

void ZipContainer::close()
{
    m_impl->finish();
}

ZipContainer::Status ZipContainer::status() const
{
    return m_impl->status;
}

void ZipContainer::setCompressionPolicy(CompressionPolicy policy)
{
    m_impl->policy = policy;
}

ZipContainer::CompressionPolicy ZipContainer::compressionPolicy() const
{
    return m_impl->policy;
}
