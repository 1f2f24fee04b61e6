#include "SQLiteBlob.h"

#include <sqlite3.h>

#include <algorithm>

namespace marigold::sqlite {

Blob& Blob::operator=(Blob&& other) noexcept
{
    if (this != &other) {
        if (mBlob)
            sqlite3_blob_close(mBlob);
        mBlob = std::exchange(other.mBlob, nullptr);
    }
    return *this;
}

Blob::~Blob()
{
    if (mBlob)
        sqlite3_blob_close(mBlob);
}

int64_t Blob::Size() const noexcept
{
    return mBlob ? sqlite3_blob_bytes(mBlob) : 0;
}

int64_t Blob::Read(void* buffer, int offset, int64_t count) const noexcept
{
    if (!mBlob || count <= 0 || offset < 0)
        return 0;
    const int64_t n = std::min<int64_t>(count, Size() - offset);
    if (n <= 0 || sqlite3_blob_read(mBlob, buffer, static_cast<int>(n), offset) != SQLITE_OK)
        return 0;
    return n;
}

int64_t Blob::Write(const void* buffer, int offset, int64_t count) noexcept
{
    if (!mBlob || count <= 0 || offset < 0)
        return 0;
    const int64_t n = std::min<int64_t>(count, Size() - offset);
    if (n <= 0 || sqlite3_blob_write(mBlob, buffer, static_cast<int>(n), offset) != SQLITE_OK)
        return 0;
    return n;
}

} // namespace marigold::sqlite
