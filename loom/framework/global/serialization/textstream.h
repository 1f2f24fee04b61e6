#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/string.h"

class QString;

namespace loom {
namespace io {
class IODevice;
}

// A buffered UTF-8 text writer over a device: text and numbers collect in memory and reach the device in
// blocks of more than 16384 bytes, at flush() and at destruction. Numbers are written without locale.
class TextStream
{
public:
    TextStream();
    explicit TextStream(io::IODevice* device);
    virtual ~TextStream();

    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    void setDevice(io::IODevice* device);

    // Writes the buffer when the device is set and open; otherwise the bytes stay buffered. Returns false
    // when the device has ever stored fewer bytes than it was given (see hasError()).
    bool flush();

    // True once a write to the device came up short; the bytes of that block are lost. It stays set, so a
    // caller learns of a failed automatic flush when it checks at the end.
    bool hasError() const { return m_failed; }

    void write(const char* data, size_t len);

    TextStream& operator<<(char ch);
    TextStream& operator<<(const char* str);
    TextStream& operator<<(std::string_view str);
    TextStream& operator<<(const ByteArray& data);
    TextStream& operator<<(const QString& str);
    TextStream& operator<<(const String& str);
    TextStream& operator<<(int32_t value);
    TextStream& operator<<(uint32_t value);
    TextStream& operator<<(int64_t value);
    TextStream& operator<<(uint64_t value);
    // The text of printf's "%g" in the C locale.
    TextStream& operator<<(double value);

private:
    template<typename T, size_t Capacity>
    TextStream& writeNumber(T value);

    io::IODevice* m_device = nullptr;
    std::vector<char> m_buffer;
    bool m_failed = false;
};
} // namespace loom
