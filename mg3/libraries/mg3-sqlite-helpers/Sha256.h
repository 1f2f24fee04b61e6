#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/*! Incremental SHA-256 of a byte sequence, finished as 64 upper-case hexadecimal digits. The
 digests are stored and compared as text, so the form of the text is part of what callers keep. */
class Sha256
{
public:
    Sha256();

    void Update(const void* data, size_t size);
    void Update(const char* text);

    //! The digest of everything appended; the object then starts a new message
    std::string Finish();

private:
    void Reset();
    void Compress(const uint8_t* block);

    uint64_t mBitCount;
    uint32_t mHash[8];
    uint8_t mBlock[64];
    uint32_t mBlockSize;
};
