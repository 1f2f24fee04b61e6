#pragma once

#include <cstdint>
#include <string>

class QString;
class QVariant;

namespace loom {
// A 64-bit identifier; 0 means none.
class ID
{
public:
    ID() = default;
    ID(uint64_t id)
        : m_id(id)
    { }
    explicit ID(const QString& id);
    explicit ID(const QVariant& id);
    explicit ID(const std::string& id);

    bool isValid() const { return m_id != 0; }
    uint64_t toUint64() const { return m_id; }

    ID& operator+=(const ID& other)
    {
        m_id += other.m_id;
        return *this;
    }
    ID operator+(const ID& other) const { return ID(m_id + other.m_id); }
    ID operator^(const ID& other) const { return ID(m_id ^ other.m_id); }

    bool operator==(const ID& other) const { return m_id == other.m_id; }
    bool operator!=(const ID& other) const { return m_id != other.m_id; }
    bool operator==(uint64_t id) const { return m_id == id; }
    bool operator!=(uint64_t id) const { return m_id != id; }
    bool operator<(const ID& other) const { return m_id < other.m_id; }
    bool operator>(const ID& other) const { return m_id > other.m_id; }

    QString toQString() const;
    std::string toStdString() const;

private:
    uint64_t m_id = 0;
};
} // namespace loom
