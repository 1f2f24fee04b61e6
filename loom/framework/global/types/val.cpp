#include "val.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QColor>
#include <QString>
#include <QVariant>

#include "brio/logger/log.h"

using namespace loom;

namespace {
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// std::stoi's reading without its exceptions: text that is not a number, or is out of range, gives 0.
int readInt(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = strtol_l(text.c_str(), &end, 10, cLocale());
    if (end == text.c_str() || errno == ERANGE || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

// std::stod's reading without its exceptions.
double readDouble(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale());
    if (end == text.c_str() || errno == ERANGE) {
        return 0.0;
    }
    return value;
}

// Truncation toward zero that stays defined for NaN and for values beyond the target range.
template<typename Int>
Int truncate(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

std::string doubleText(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    if (!text.empty() && text.back() == '0') {
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    } else if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}
} // namespace

Val::Val(bool value)
    : m_value(value)
    , m_type(Type::Bool)
{ }

Val::Val(int value)
    : m_value(value)
    , m_type(Type::Int)
{ }

Val::Val(int64_t value)
    : m_value(value)
    , m_type(Type::Int64)
{ }

Val::Val(double value)
    : m_value(value)
    , m_type(Type::Double)
{ }

Val::Val(const char* value)
    : m_value(std::string(value ? value : ""))
    , m_type(Type::String)
{ }

Val::Val(const std::string& value)
    : m_value(value)
    , m_type(Type::String)
{ }

Val::Val(std::string&& value)
    : m_value(std::move(value))
    , m_type(Type::String)
{ }

Val::Val(const QString& value)
    : m_value(value.toStdString())
    , m_type(Type::String)
{ }

Val::Val(const QColor& color)
    : m_value(color.name().toStdString())
    , m_type(Type::Color)
{ }

Val::Val(const ValList& list)
    : m_value(list)
    , m_type(Type::List)
{ }

Val::Val(const ValMap& map)
    : m_value(map)
    , m_type(Type::Map)
{ }

bool Val::toBool() const
{
    switch (m_value.index()) {
    case 1:
        return std::get<bool>(m_value);
    case 2:
        return std::get<int>(m_value) > 0;
    case 3:
        return std::get<int64_t>(m_value) > 0;
    case 4:
        return std::get<double>(m_value) > 0;
    case 5:
        return std::get<std::string>(m_value) == "true";
    case 6:
    case 7:
        return true;
    default:
        return false;
    }
}

int Val::toInt() const
{
    switch (m_value.index()) {
    case 1:
        return std::get<bool>(m_value) ? 1 : 0;
    case 2:
        return std::get<int>(m_value);
    case 3:
        return static_cast<int>(static_cast<uint32_t>(std::get<int64_t>(m_value)));
    case 4:
        return truncate<int>(std::get<double>(m_value));
    case 5:
        return readInt(std::get<std::string>(m_value));
    default:
        return 0;
    }
}

int64_t Val::toInt64() const
{
    switch (m_value.index()) {
    case 1:
        return std::get<bool>(m_value) ? 1 : 0;
    case 2:
        return std::get<int>(m_value);
    case 3:
        return std::get<int64_t>(m_value);
    case 4:
        return truncate<int64_t>(std::get<double>(m_value));
    case 5:
        return truncate<int64_t>(readDouble(std::get<std::string>(m_value)));
    default:
        return 0;
    }
}

double Val::toDouble() const
{
    switch (m_value.index()) {
    case 1:
        return std::get<bool>(m_value) ? 1.0 : 0.0;
    case 2:
        return std::get<int>(m_value);
    case 3:
        return static_cast<double>(std::get<int64_t>(m_value));
    case 4:
        return std::get<double>(m_value);
    case 5:
        return readDouble(std::get<std::string>(m_value));
    default:
        return 0.0;
    }
}

std::string Val::toString() const
{
    switch (m_value.index()) {
    case 1:
        return std::get<bool>(m_value) ? "true" : "false";
    case 2:
        return std::to_string(std::get<int>(m_value));
    case 3:
        return std::to_string(std::get<int64_t>(m_value));
    case 4:
        return doubleText(std::get<double>(m_value));
    case 5:
        return std::get<std::string>(m_value);
    default:
        return std::string();
    }
}

QString Val::toQString() const
{
    return QString::fromStdString(toString());
}

QColor Val::toQColor() const
{
    return QColor(toQString());
}

const std::string& Val::stringValue() const
{
    static const std::string empty;
    const std::string* text = std::get_if<std::string>(&m_value);
    return text ? *text : empty;
}

ValList Val::toList() const
{
    const ValList* list = std::get_if<ValList>(&m_value);
    return list ? *list : ValList();
}

ValMap Val::toMap() const
{
    const ValMap* map = std::get_if<ValMap>(&m_value);
    return map ? *map : ValMap();
}

bool Val::operator==(const Val& other) const
{
    return m_type == other.m_type && m_value == other.m_value;
}

bool Val::operator<(const Val& other) const
{
    if (m_value.index() != other.m_value.index()) {
        return false;
    }
    switch (m_value.index()) {
    case 1:
        return std::get<bool>(m_value) < std::get<bool>(other.m_value);
    case 2:
        return std::get<int>(m_value) < std::get<int>(other.m_value);
    case 3:
        return std::get<int64_t>(m_value) < std::get<int64_t>(other.m_value);
    case 4:
        return std::get<double>(m_value) < std::get<double>(other.m_value);
    case 5:
        return std::get<std::string>(m_value) < std::get<std::string>(other.m_value);
    case 6: {
        const ValList& a = std::get<ValList>(m_value);
        const ValList& b = std::get<ValList>(other.m_value);
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
    case 7: {
        const ValMap& a = std::get<ValMap>(m_value);
        const ValMap& b = std::get<ValMap>(other.m_value);
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            if (x.first != y.first) {
                return x.first < y.first;
            }
            return x.second < y.second;
        });
    }
    default:
        return false;
    }
}

QVariant Val::toQVariant() const
{
    switch (m_type) {
    case Type::Bool:
        return QVariant(toBool());
    case Type::Int:
        return QVariant(toInt());
    case Type::Int64:
        return QVariant(static_cast<qlonglong>(toInt64()));
    case Type::Double:
        return QVariant(toDouble());
    case Type::String:
        return QVariant(toQString());
    case Type::List: {
        QVariantList list;
        for (const Val& item : toList()) {
            list.append(item.toQVariant());
        }
        return list;
    }
    case Type::Map: {
        QVariantMap map;
        for (const auto& [key, value] : toMap()) {
            map.insert(QString::fromStdString(key), value.toQVariant());
        }
        return map;
    }
    case Type::Color:
        return QVariant(toQColor());
    default:
        return QVariant();
    }
}

Val Val::fromQVariant(const QVariant& variant)
{
    switch (variant.typeId()) {
    case QMetaType::UnknownType:
        return Val();
    case QMetaType::Bool:
        return Val(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
        return Val(variant.toInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Val(static_cast<int64_t>(variant.toLongLong()));
    case QMetaType::Double:
        return Val(variant.toDouble());
    case QMetaType::QString:
        return Val(variant.toString());
    case QMetaType::QVariantList: {
        ValList list;
        for (const QVariant& item : variant.toList()) {
            list.push_back(fromQVariant(item));
        }
        return Val(list);
    }
    case QMetaType::QVariantMap: {
        ValMap map;
        const QVariantMap source = variant.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            map.emplace(it.key().toStdString(), fromQVariant(it.value()));
        }
        return Val(map);
    }
    case QMetaType::QColor:
        return Val(variant.value<QColor>());
    default:
        LOGE() << "Not supported type: " << variant.typeName();
        return Val();
    }
}
