#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/global/serialization/jsonnode.h"
#include "framework/global/types/bytearray.h"
#include "framework/global/types/string.h"

namespace loom {
class JsonArray;
class JsonObject;

// A JSON value with shared, copy-on-write data: copies of a handle share one JsonData, and a change made
// through one handle is never seen through another.
class JsonItem
{
public:
    JsonItem();
    JsonItem(bool value);
    JsonItem(int value);
    // Any double, NaN and infinities included; containers are stricter (see JsonArray::push).
    JsonItem(double value);
    JsonItem(const std::string& value);
    JsonItem(const char* value);
    JsonItem(const String& value);
    JsonItem(const JsonArray& array);
    JsonItem(const JsonObject& object);
    explicit JsonItem(const std::shared_ptr<JsonData>& data);

    bool isNull() const { return kind() == JsonNode::NullKind; }
    bool isBool() const { return kind() == JsonNode::BoolKind; }
    bool isNumber() const { return kind() == JsonNode::NumberKind; }
    bool isString() const { return kind() == JsonNode::StringKind; }
    bool isArray() const { return kind() == JsonNode::ArrayKind; }
    bool isObject() const { return kind() == JsonNode::ObjectKind; }

    bool asBool() const;
    // Rounded half away from zero; 0 for other kinds.
    int asInt() const;
    double asDouble() const;
    String asString() const;
    const std::string& asStdString() const;

    explicit operator bool() const { return asBool(); }

    JsonItem& operator=(bool value);
    JsonItem& operator=(int value);
    JsonItem& operator=(double value);
    JsonItem& operator=(const String& value);
    JsonItem& operator=(const std::string& value);
    JsonItem& operator=(const char* value);
    JsonItem& operator=(std::nullptr_t);
    // Deep copies of the view's data, not a share of it.
    JsonItem& operator=(const JsonArray& array);
    JsonItem& operator=(const JsonObject& object);

    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    JsonNode::Kind kind() const { return m_data ? m_data->kind() : JsonNode::NullKind; }
    JsonNode& writable();

    std::shared_ptr<JsonData> m_data;
};

class JsonArray;
class JsonObject;

// The place that subscripting an object or an array names; assigning to it stores into that place. It points
// at the view it came from and must not outlive it.
class JsonItemRef
{
public:
    JsonItemRef(const std::string& key, JsonObject* object);
    JsonItemRef(size_t index, JsonArray* array);

    JsonItemRef& operator=(const JsonItem& value);
    JsonItemRef& operator=(const JsonArray& value);
    JsonItemRef& operator=(const JsonObject& value);
    JsonItemRef& operator=(bool value);
    JsonItemRef& operator=(int value);
    JsonItemRef& operator=(double value);
    JsonItemRef& operator=(const std::string& value);
    JsonItemRef& operator=(const char* value);
    JsonItemRef& operator=(const String& value);

private:
    template<typename T>
    JsonItemRef& store(const T& value);

    std::string m_key;
    JsonObject* m_object = nullptr;
    size_t m_index = 0;
    JsonArray* m_array = nullptr;
};

// A view of array data. Elements read out are independent deep copies; storing NaN or an infinity throws
// std::overflow_error and leaves the array as it was.
class JsonArray
{
public:
    JsonArray();
    explicit JsonArray(const JsonItem& item);
    JsonArray(std::initializer_list<JsonItem> items);

    size_t size() const;
    bool isEmpty() const { return size() == 0; }

    // Throws std::out_of_range past the end.
    JsonItem item(size_t index) const;
    JsonItemRef operator[](size_t index) { return JsonItemRef(index, this); }

    JsonArray& push(const JsonItem& value);
    JsonArray& push(const JsonArray& value);
    JsonArray& push(const JsonObject& value);
    JsonArray& push(bool value);
    JsonArray& push(int value);
    JsonArray& push(double value);
    JsonArray& push(const std::string& value);
    JsonArray& push(const char* value);
    JsonArray& push(const String& value);

    // The index must be within the array; one past it is refused as a failed check.
    JsonArray& setItem(size_t index, const JsonItem& value);
    JsonArray& setItem(size_t index, const JsonArray& value);
    JsonArray& setItem(size_t index, const JsonObject& value);
    JsonArray& setItem(size_t index, bool value) { return setBool(index, value); }
    JsonArray& setItem(size_t index, int value) { return setInt(index, value); }
    JsonArray& setItem(size_t index, double value) { return setDouble(index, value); }
    JsonArray& setItem(size_t index, const std::string& value) { return setString(index, value); }
    JsonArray& setItem(size_t index, const char* value) { return setString(index, value); }
    JsonArray& setItem(size_t index, const String& value) { return setString(index, value); }
    JsonArray& setBool(size_t index, bool value);
    JsonArray& setInt(size_t index, int value);
    JsonArray& setDouble(size_t index, double value);
    JsonArray& setString(size_t index, const std::string& value);
    JsonArray& setString(size_t index, const char* value);
    JsonArray& setString(size_t index, const String& value);

    void resize(size_t n);

    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    const JsonNode::Array* items() const;
    JsonNode::Array& writableItems();
    JsonArray& append(JsonNode&& node);
    JsonArray& replace(size_t index, const std::shared_ptr<JsonData>& source);
    JsonArray& replace(size_t index, JsonNode&& node);

    std::shared_ptr<JsonData> m_data;
};

// A view of object data; members are kept in the byte order of their keys.
class JsonObject
{
public:
    JsonObject();
    explicit JsonObject(const JsonItem& item);

    size_t size() const;
    bool isEmpty() const { return size() == 0; }
    bool hasKey(const std::string& key) const;

    // A deep copy of the member, or fallback itself.
    JsonItem lookupOr(const std::string& key, JsonItem fallback) const;
    JsonItem lookup(const std::string& key) const { return lookupOr(key, JsonItem()); }
    std::vector<std::string> keyList() const;

    JsonItemRef operator[](const std::string& key) { return JsonItemRef(key, this); }

    JsonObject& putItem(const std::string& key, const JsonItem& value);
    JsonObject& putItem(const std::string& key, const JsonArray& value);
    JsonObject& putItem(const std::string& key, const JsonObject& value);
    JsonObject& putItem(const std::string& key, bool value) { return putBool(key, value); }
    JsonObject& putItem(const std::string& key, int value) { return putInt(key, value); }
    JsonObject& putItem(const std::string& key, double value) { return putDouble(key, value); }
    JsonObject& putItem(const std::string& key, const std::string& value) { return putString(key, value); }
    JsonObject& putItem(const std::string& key, const char* value) { return putString(key, value); }
    JsonObject& putItem(const std::string& key, const String& value) { return putString(key, value); }
    JsonObject& putBool(const std::string& key, bool value);
    JsonObject& putInt(const std::string& key, int value);
    JsonObject& putDouble(const std::string& key, double value);
    JsonObject& putString(const std::string& key, const std::string& value);
    JsonObject& putString(const std::string& key, const char* value);
    JsonObject& putString(const std::string& key, const String& value);

    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    const JsonNode::Object* members() const;
    JsonObject& put(const std::string& key, const std::shared_ptr<JsonData>& source);
    JsonObject& put(const std::string& key, JsonNode&& node);

    std::shared_ptr<JsonData> m_data;
};

// A JSON document: text in, text out.
class JsonDoc
{
public:
    JsonDoc();
    JsonDoc(const JsonObject& object);
    JsonDoc(const JsonArray& array);

    bool isObject() const;
    bool isArray() const;
    JsonObject rootObject() const { return JsonObject(JsonItem(m_data)); }
    JsonArray rootArray() const { return JsonArray(JsonItem(m_data)); }

    // Always returns a document; a failure shows only in err ("syntax error at line N near: ..."), which is
    // left untouched on success. Numbers are read in the "C" conventions without touching the process locale.
    static JsonDoc parse(const ByteArray& text, std::string* err = nullptr);
    // format 0: indented, with a line break at the end; any other value: compact.
    ByteArray serialize(int format = 0) const;

    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    explicit JsonDoc(std::shared_ptr<JsonData> data);

    std::shared_ptr<JsonData> m_data;
};
} // namespace loom
