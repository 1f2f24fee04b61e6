#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <QByteArray>

#include "framework/global/types/bytearray.h"

namespace loom::io {
// A random-access byte device: a position, an open mode and an error over a byte store that the
// subclass provides. Used by one thread at a time.
class IODevice
{
public:
    enum OpenMode {
        NotOpen = 0,
        ReadOnly = 1,
        WriteOnly = 2,
        ReadWrite = 3,
        Append = 4,
    };

    IODevice() = default;
    virtual ~IODevice() = default;

    // On an open device: true, and the first mode stays.
    bool open(OpenMode mode);
    void close();
    bool isOpen() const { return m_mode != NotOpen; }
    OpenMode openMode() const { return m_mode; }
    bool isOpenModeReadable() const { return m_mode == ReadOnly || m_mode == ReadWrite; }
    bool isOpenModeWriteable() const { return m_mode == WriteOnly || m_mode == ReadWrite || m_mode == Append; }

    size_t size() const;
    size_t pos() const { return m_pos; }
    // Seeking past the end grows the data, in any mode.
    bool seek(size_t pos);

    // At the end: fills len bytes of data with zero and returns 0.
    size_t read(uint8_t* data, size_t len);
    ByteArray read(size_t len);
    ByteArray readAll();
    // The start of the data (not offset by the position), or null.
    const uint8_t* readData() const;
    const uint8_t* cdataOffsetted() const;
    bool hasUnreadData() const;

    // Overwrites in place and extends past the end.
    size_t write(const uint8_t* data, size_t len);
    size_t write(const ByteArray& data);
    size_t write(const QByteArray& data);

    int error() const { return m_error; }
    bool hasError() const { return m_error != 0; }
    const std::string& errorString() const { return m_errorString; }

    const std::string& meta(const std::string& key) const;

protected:
    virtual bool doOpen(OpenMode mode) = 0;
    virtual void doClose() = 0;
    virtual size_t dataSize() const = 0;
    virtual const uint8_t* rawData() const = 0;
    virtual bool resizeData(size_t newSize) = 0;
    virtual size_t writeData(const uint8_t* data, size_t len) = 0;

    // Kept until the next error: a later success does not clear it.
    void setError(int code, const std::string& text);

    size_t m_pos = 0;

private:
    OpenMode m_mode = NotOpen;
    std::map<std::string, std::string> m_meta;
    int m_error = 0;
    std::string m_errorString;
};
} // namespace loom::io
