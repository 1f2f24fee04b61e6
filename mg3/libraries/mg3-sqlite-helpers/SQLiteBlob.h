#pragma once

#include <cstdint>
#include <utility>

struct sqlite3_blob;

namespace marigold::sqlite {

//! Incremental access to one blob; never grows it. Failures read or write 0 bytes.
class Blob final
{
public:
    explicit Blob(sqlite3_blob* blob) noexcept
        : mBlob { blob }
    { }
    Blob(Blob&& other) noexcept
        : mBlob { std::exchange(other.mBlob, nullptr) }
    { }
    Blob& operator=(Blob&& other) noexcept;
    Blob(const Blob&) = delete;
    ~Blob();

    int64_t Size() const noexcept;
    int64_t Read(void* buffer, int offset, int64_t count) const noexcept;
    int64_t Write(const void* buffer, int offset, int64_t count) noexcept;

private:
    sqlite3_blob* mBlob;
};

} // namespace marigold::sqlite
