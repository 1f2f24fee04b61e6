#include "id.h"

#include <cerrno>
#include <cstdlib>

#include <QString>
#include <QVariant>

using namespace loom;

ID::ID(const QString& id)
    : m_id(id.toULongLong())
{ }

ID::ID(const QVariant& id)
    : m_id(id.toULongLong())
{ }

ID::ID(const std::string& id)
{
    if (id.empty()) {
        return;
    }
    // std::stoul's reading, without its exceptions: text that is not a number, or is out of range, gives 0.
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(id.c_str(), &end, 10);
    if (end != id.c_str() && errno != ERANGE) {
        m_id = value;
    }
}

QString ID::toQString() const
{
    return QString::number(m_id);
}

std::string ID::toStdString() const
{
    return std::to_string(m_id);
}
