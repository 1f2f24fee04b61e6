#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

class QColor;
class QString;
class QVariant;

namespace loom {
class Val;
using ValList = std::vector<Val>;
using ValMap = std::map<std::string, Val>;

// The framework's variant value. A colour is stored as its "#rrggbb" name text under the tag Color; the tag can
// also be changed on its own (setType), without touching the stored value.
class Val
{
public:
    enum class Type {
        Undefined = 0,
        Bool = 1,
        Int = 2,
        Int64 = 3,
        Double = 4,
        String = 5,
        List = 6,
        Map = 7,
        Color = 8,
    };

    Val() = default;
    Val(bool value);
    Val(int value);
    Val(int64_t value);
    Val(double value);
    Val(const char* value);
    Val(const std::string& value);
    Val(std::string&& value);
    Val(const QString& value);
    Val(const QColor& color);
    Val(const ValList& list);
    Val(const ValMap& map);

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    bool isNull() const { return m_value.index() == 0; }

    bool toBool() const;
    int toInt() const;
    int64_t toInt64() const;
    double toDouble() const;
    float toFloat() const { return static_cast<float>(toDouble()); }
    // Lists and maps give an empty text here; the JSON text form (valToJson) carries them.
    std::string toString() const;
    QString toQString() const;
    QColor toQColor() const;
    const std::string& stringValue() const;
    ValList toList() const;
    ValMap toMap() const;

    bool operator==(const Val& other) const;
    bool operator!=(const Val& other) const { return !operator==(other); }
    bool operator<(const Val& other) const;

    QVariant toQVariant() const;
    static Val fromQVariant(const QVariant& variant);

    // The stored alternative, for code that walks values without converting them.
    using Storage = std::variant<std::monostate, bool, int, int64_t, double, std::string, ValList, ValMap>;
    const Storage& storage() const { return m_value; }

private:
    Storage m_value;
    Type m_type = Type::Undefined;
};
} // namespace loom
