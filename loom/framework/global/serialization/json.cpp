#include "json.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "brio/logger/log.h"

using namespace loom;

namespace {
std::shared_ptr<JsonData> makeData(JsonNode&& node)
{
    return std::make_shared<JsonData>(std::move(node));
}

// The engine's node refuses NaN and infinities; a JsonItem holds any double it is given.
JsonNode numberNode(double value)
{
    JsonNode node(0.0);
    node.numberValue() = value;
    return node;
}

// Before a change: a handle whose data is shared gets a deep copy of its own.
void makePrivate(std::shared_ptr<JsonData>& data)
{
    if (!data) {
        data = std::make_shared<JsonData>();
    } else if (data.use_count() != 1) {
        data = std::make_shared<JsonData>(static_cast<const JsonNode&>(*data));
    }
}

const std::string& emptyStdString()
{
    static const std::string empty;
    return empty;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// JsonItem

JsonItem::JsonItem()
    : m_data(std::make_shared<JsonData>())
{ }

JsonItem::JsonItem(bool value)
    : m_data(makeData(JsonNode(value)))
{ }

JsonItem::JsonItem(int value)
    : m_data(makeData(JsonNode(static_cast<double>(value))))
{ }

JsonItem::JsonItem(double value)
    : m_data(makeData(numberNode(value)))
{ }

JsonItem::JsonItem(const std::string& value)
    : m_data(makeData(JsonNode(value)))
{ }

JsonItem::JsonItem(const char* value)
    : m_data(makeData(JsonNode(value)))
{ }

JsonItem::JsonItem(const String& value)
    : m_data(makeData(JsonNode(value.toStdString())))
{ }

JsonItem::JsonItem(const JsonArray& array)
    : m_data(array.data())
{ }

JsonItem::JsonItem(const JsonObject& object)
    : m_data(object.data())
{ }

JsonItem::JsonItem(const std::shared_ptr<JsonData>& data)
    : m_data(data ? data : std::make_shared<JsonData>())
{ }

bool JsonItem::asBool() const
{
    switch (kind()) {
    case JsonNode::BoolKind:
        return m_data->boolValue();
    case JsonNode::NumberKind:
        // NaN compares unequal to zero and so counts as true.
        return m_data->numberValue() != 0.0;
    case JsonNode::StringKind:
        return !m_data->stringValue().empty();
    case JsonNode::ArrayKind:
    case JsonNode::ObjectKind:
        return true;
    default:
        return false;
    }
}

int JsonItem::asInt() const
{
    if (kind() != JsonNode::NumberKind) {
        return 0;
    }
    const double rounded = std::round(m_data->numberValue());
    if (std::isnan(rounded)) {
        return 0;
    }
    // Out of the int range: the nearest int, rather than an undefined conversion.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(rounded);
}

double JsonItem::asDouble() const
{
    return kind() == JsonNode::NumberKind ? m_data->numberValue() : 0.0;
}

String JsonItem::asString() const
{
    return kind() == JsonNode::StringKind ? String::fromStdString(m_data->stringValue()) : String();
}

const std::string& JsonItem::asStdString() const
{
    return kind() == JsonNode::StringKind ? m_data->stringValue() : emptyStdString();
}

JsonNode& JsonItem::writable()
{
    makePrivate(m_data);
    return *m_data;
}

JsonItem& JsonItem::operator=(bool value)
{
    writable() = JsonNode(value);
    return *this;
}

JsonItem& JsonItem::operator=(int value)
{
    writable() = JsonNode(static_cast<double>(value));
    return *this;
}

JsonItem& JsonItem::operator=(double value)
{
    writable() = numberNode(value);
    return *this;
}

JsonItem& JsonItem::operator=(const String& value)
{
    writable() = JsonNode(value.toStdString());
    return *this;
}

JsonItem& JsonItem::operator=(const std::string& value)
{
    writable() = JsonNode(value);
    return *this;
}

JsonItem& JsonItem::operator=(const char* value)
{
    writable() = JsonNode(value);
    return *this;
}

JsonItem& JsonItem::operator=(std::nullptr_t)
{
    writable() = JsonNode();
    return *this;
}

JsonItem& JsonItem::operator=(const JsonArray& array)
{
    // Copied before our own data may change: the view may share it.
    JsonNode copy(*array.data());
    writable() = std::move(copy);
    return *this;
}

JsonItem& JsonItem::operator=(const JsonObject& object)
{
    JsonNode copy(*object.data());
    writable() = std::move(copy);
    return *this;
}

// ---------------------------------------------------------------------------------------------------------------
// JsonItemRef

JsonItemRef::JsonItemRef(const std::string& key, JsonObject* object)
    : m_key(key)
    , m_object(object)
{ }

JsonItemRef::JsonItemRef(size_t index, JsonArray* array)
    : m_index(index)
    , m_array(array)
{ }

template<typename T>
JsonItemRef& JsonItemRef::store(const T& value)
{
    if (m_object) {
        m_object->putItem(m_key, value);
    } else if (m_array) {
        m_array->setItem(m_index, value);
    }
    return *this;
}

JsonItemRef& JsonItemRef::operator=(const JsonItem& value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(const JsonArray& value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(const JsonObject& value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(bool value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(int value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(double value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(const std::string& value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(const char* value)
{
    return store(value);
}

JsonItemRef& JsonItemRef::operator=(const String& value)
{
    return store(value);
}

// ---------------------------------------------------------------------------------------------------------------
// JsonArray

JsonArray::JsonArray()
    : m_data(makeData(JsonNode(JsonNode::ArrayKind)))
{ }

JsonArray::JsonArray(const JsonItem& item)
    : m_data(item.data() ? item.data() : makeData(JsonNode(JsonNode::ArrayKind)))
{ }

JsonArray::JsonArray(std::initializer_list<JsonItem> items)
    : m_data(makeData(JsonNode(JsonNode::ArrayKind)))
{
    JsonNode::Array& elements = m_data->arrayItems();
    elements.reserve(items.size());
    for (const JsonItem& item : items) {
        elements.emplace_back(*item.data());
    }
}

const JsonNode::Array* JsonArray::items() const
{
    return m_data->kind() == JsonNode::ArrayKind ? &m_data->arrayItems() : nullptr;
}

JsonNode::Array& JsonArray::writableItems()
{
    makePrivate(m_data);
    // A view over null data (a missing member, say) becomes an array on its first change.
    if (m_data->kind() == JsonNode::NullKind) {
        *m_data = JsonNode(JsonNode::ArrayKind);
    }
    return m_data->arrayItems();
}

size_t JsonArray::size() const
{
    const JsonNode::Array* elements = items();
    return elements ? elements->size() : 0;
}

JsonItem JsonArray::item(size_t index) const
{
    const JsonNode::Array* elements = items();
    if (!elements || index >= elements->size()) {
        throw std::out_of_range("JsonArray::item: index " + std::to_string(index) + " out of range");
    }
    return JsonItem(std::make_shared<JsonData>((*elements)[index]));
}

JsonArray& JsonArray::append(JsonNode&& node)
{
    writableItems().push_back(std::move(node));
    return *this;
}

JsonArray& JsonArray::push(const JsonItem& value)
{
    // The copy comes first: value may share this very array.
    return append(JsonNode(*value.data()));
}

JsonArray& JsonArray::push(const JsonArray& value)
{
    return append(JsonNode(*value.data()));
}

JsonArray& JsonArray::push(const JsonObject& value)
{
    return append(JsonNode(*value.data()));
}

JsonArray& JsonArray::push(bool value)
{
    return append(JsonNode(value));
}

JsonArray& JsonArray::push(int value)
{
    return append(JsonNode(static_cast<double>(value)));
}

JsonArray& JsonArray::push(double value)
{
    return append(JsonNode(value));
}

JsonArray& JsonArray::push(const std::string& value)
{
    return append(JsonNode(value));
}

JsonArray& JsonArray::push(const char* value)
{
    return append(JsonNode(value));
}

JsonArray& JsonArray::push(const String& value)
{
    return append(JsonNode(value.toStdString()));
}

JsonArray& JsonArray::replace(size_t index, JsonNode&& node)
{
    IF_ASSERT_FAILED(index < size())
    {
        return *this;
    }
    writableItems()[index] = std::move(node);
    return *this;
}

JsonArray& JsonArray::replace(size_t index, const std::shared_ptr<JsonData>& source)
{
    const JsonNode::Array* elements = items();
    if (elements && index < elements->size() && static_cast<const JsonNode*>(source.get()) == &(*elements)[index]) {
        return *this;
    }
    return replace(index, JsonNode(*source));
}

JsonArray& JsonArray::setItem(size_t index, const JsonItem& value)
{
    return replace(index, value.data());
}

JsonArray& JsonArray::setItem(size_t index, const JsonArray& value)
{
    return replace(index, value.data());
}

JsonArray& JsonArray::setItem(size_t index, const JsonObject& value)
{
    return replace(index, value.data());
}

JsonArray& JsonArray::setBool(size_t index, bool value)
{
    return replace(index, JsonNode(value));
}

JsonArray& JsonArray::setInt(size_t index, int value)
{
    return replace(index, JsonNode(static_cast<double>(value)));
}

JsonArray& JsonArray::setDouble(size_t index, double value)
{
    return replace(index, JsonNode(value));
}

JsonArray& JsonArray::setString(size_t index, const std::string& value)
{
    return replace(index, JsonNode(value));
}

JsonArray& JsonArray::setString(size_t index, const char* value)
{
    return replace(index, JsonNode(value));
}

JsonArray& JsonArray::setString(size_t index, const String& value)
{
    return replace(index, JsonNode(value.toStdString()));
}

void JsonArray::resize(size_t n)
{
    writableItems().resize(n);
}

// ---------------------------------------------------------------------------------------------------------------
// JsonObject

JsonObject::JsonObject()
    : m_data(makeData(JsonNode(JsonNode::ObjectKind)))
{ }

JsonObject::JsonObject(const JsonItem& item)
    : m_data(item.data() ? item.data() : makeData(JsonNode(JsonNode::ObjectKind)))
{ }

const JsonNode::Object* JsonObject::members() const
{
    return m_data->kind() == JsonNode::ObjectKind ? &m_data->objectMembers() : nullptr;
}

size_t JsonObject::size() const
{
    const JsonNode::Object* map = members();
    return map ? map->size() : 0;
}

bool JsonObject::hasKey(const std::string& key) const
{
    const JsonNode::Object* map = members();
    return map && map->find(key) != map->end();
}

JsonItem JsonObject::lookupOr(const std::string& key, JsonItem fallback) const
{
    const JsonNode::Object* map = members();
    if (!map) {
        return fallback;
    }
    const auto it = map->find(key);
    if (it == map->end()) {
        return fallback;
    }
    return JsonItem(std::make_shared<JsonData>(it->second));
}

std::vector<std::string> JsonObject::keyList() const
{
    std::vector<std::string> keys;
    if (const JsonNode::Object* map = members()) {
        keys.reserve(map->size());
        for (const auto& member : *map) {
            keys.push_back(member.first);
        }
    }
    return keys;
}

JsonObject& JsonObject::put(const std::string& key, JsonNode&& node)
{
    makePrivate(m_data);
    if (m_data->kind() == JsonNode::NullKind) {
        *m_data = JsonNode(JsonNode::ObjectKind);
    }
    m_data->objectMembers().insert_or_assign(key, std::move(node));
    return *this;
}

JsonObject& JsonObject::put(const std::string& key, const std::shared_ptr<JsonData>& source)
{
    if (const JsonNode::Object* map = members()) {
        const auto it = map->find(key);
        if (it != map->end() && static_cast<const JsonNode*>(source.get()) == &it->second) {
            return *this;
        }
    }
    return put(key, JsonNode(*source));
}

JsonObject& JsonObject::putItem(const std::string& key, const JsonItem& value)
{
    return put(key, value.data());
}

JsonObject& JsonObject::putItem(const std::string& key, const JsonArray& value)
{
    return put(key, value.data());
}

JsonObject& JsonObject::putItem(const std::string& key, const JsonObject& value)
{
    return put(key, value.data());
}

JsonObject& JsonObject::putBool(const std::string& key, bool value)
{
    return put(key, JsonNode(value));
}

JsonObject& JsonObject::putInt(const std::string& key, int value)
{
    return put(key, JsonNode(static_cast<double>(value)));
}

JsonObject& JsonObject::putDouble(const std::string& key, double value)
{
    return put(key, JsonNode(value));
}

JsonObject& JsonObject::putString(const std::string& key, const std::string& value)
{
    return put(key, JsonNode(value));
}

JsonObject& JsonObject::putString(const std::string& key, const char* value)
{
    return put(key, JsonNode(value));
}

JsonObject& JsonObject::putString(const std::string& key, const String& value)
{
    return put(key, JsonNode(value.toStdString()));
}

// ---------------------------------------------------------------------------------------------------------------
// JsonDoc

JsonDoc::JsonDoc()
    : m_data(std::make_shared<JsonData>())
{ }

JsonDoc::JsonDoc(const JsonObject& object)
    : m_data(object.data())
{ }

JsonDoc::JsonDoc(const JsonArray& array)
    : m_data(array.data())
{ }

JsonDoc::JsonDoc(std::shared_ptr<JsonData> data)
    : m_data(std::move(data))
{ }

bool JsonDoc::isObject() const
{
    return m_data->kind() == JsonNode::ObjectKind;
}

bool JsonDoc::isArray() const
{
    return m_data->kind() == JsonNode::ArrayKind;
}

JsonDoc JsonDoc::parse(const ByteArray& text, std::string* err)
{
    auto data = std::make_shared<JsonData>();
    // The reader takes "." as the decimal point whatever LC_NUMERIC says, so the process locale, which
    // other threads read at the same time, is left alone.
    parseJson(*data, text.constChar(), text.constChar() + text.size(), err);
    return JsonDoc(std::move(data));
}

ByteArray JsonDoc::serialize(int format) const
{
    std::string out;
    m_data->serialize(out, format == 0 ? 0 : -1);
    return ByteArray(out.data(), out.size());
}
