#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds zip archives byte by byte (stored entries, Unix attributes), so that tests can make the odd
// ones too: names that climb out, links, cut-off directories, damaged data.
class ZipArchiveBuilder
{
public:
    enum class Kind {
        File,
        Folder,
        Link,
    };

    ZipArchiveBuilder& add(const std::string& name, const std::string& data = {}, Kind kind = Kind::File)
    {
        m_entries.push_back({ name, data, kind });
        return *this;
    }

    std::string build() const
    {
        std::string out;
        std::string directory;
        for (const Entry& e : m_entries) {
            const uint32_t crc = crc32(e.data);
            const uint32_t offset = uint32_t(out.size());

            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, 0);
            put16(out, 0); // stored
            put16(out, 0);
            put16(out, 0x21);
            put32(out, crc);
            put32(out, uint32_t(e.data.size()));
            put32(out, uint32_t(e.data.size()));
            put16(out, uint16_t(e.name.size()));
            put16(out, 0);
            out += e.name;
            out += e.data;

            const uint32_t mode = e.kind == Kind::Folder ? 040755 : e.kind == Kind::Link ? 0120777 : 0100644;
            put32(directory, 0x02014b50);
            put16(directory, 3 << 8 | 20);
            put16(directory, 20);
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0x21);
            put32(directory, crc);
            put32(directory, uint32_t(e.data.size()));
            put32(directory, uint32_t(e.data.size()));
            put16(directory, uint16_t(e.name.size()));
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put32(directory, mode << 16);
            put32(directory, offset);
            directory += e.name;
        }

        const uint32_t directoryOffset = uint32_t(out.size());
        out += directory;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, uint16_t(m_entries.size()));
        put16(out, uint16_t(m_entries.size()));
        put32(out, uint32_t(directory.size()));
        put32(out, directoryOffset);
        put16(out, 0);
        return out;
    }

private:
    struct Entry
    {
        std::string name;
        std::string data;
        Kind kind;
    };

    static void put16(std::string& out, uint16_t v)
    {
        out += char(v & 0xFF);
        out += char(v >> 8);
    }

    static void put32(std::string& out, uint32_t v)
    {
        put16(out, uint16_t(v & 0xFFFF));
        put16(out, uint16_t(v >> 16));
    }

    static uint32_t crc32(const std::string& data)
    {
        uint32_t crc = 0xFFFFFFFF;
        for (const char c : data) {
            crc ^= uint8_t(c);
            for (int k = 0; k < 8; ++k) {
                crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
            }
        }
        return ~crc;
    }

    std::vector<Entry> m_entries;
};
