#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "framework/global/types/string.h"

namespace loom {
namespace io {
class IODevice;
}

// Writes an XML document in one pass: declaration, DOCTYPE, comments, nested elements with attributes and
// typed values, which it escapes and formats itself. Start tags are indented by two spaces per open element.
// The caller keeps the document well-formed by calling the operations in order.
class XmlStreamWriter
{
public:
    using Value = std::variant<std::monostate, int32_t, uint32_t, long, unsigned long, long long, unsigned long long,
        double, const char*, std::string_view, String>;
    using Attributes = std::vector<std::pair<std::string_view, Value>>;

    XmlStreamWriter();
    explicit XmlStreamWriter(io::IODevice* device);
    virtual ~XmlStreamWriter();

    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

    void setDevice(io::IODevice* device);
    // False when some output never reached the device (a short write, now or at an earlier flush).
    bool flush();

    void startDocument();
    void writeDoctype(const String& text);
    void comment(const String& text);

    void startElement(std::string_view name, const Attributes& attributes = {});
    void startElement(const String& name, const Attributes& attributes);
    // The text may carry attributes already written: ‘item id="3"’; the name is the part before the space.
    void startElement(const String& nameWithAttributes);
    void closeElement();

    void element(std::string_view name, const Attributes& attributes);
    void element(std::string_view name, const Value& value = Value());
    void element(std::string_view name, const Attributes& attributes, const Value& value);
    void element(const String& nameWithAttributes, const Value& value = Value());
    // The body is written as it is, unescaped.
    void element(const String& nameWithAttributes, const String& body);

    // Literal names take the std::string_view forms.
    void startElement(const char* name, const Attributes& attributes = {})
    {
        startElement(std::string_view(name), attributes);
    }
    void element(const char* name, const Attributes& attributes) { element(std::string_view(name), attributes); }
    void element(const char* name, const Value& value = Value()) { element(std::string_view(name), value); }
    // A String value after a literal name is a value to escape, not a raw body.
    template<typename T>
    requires std::same_as<T, String>
    void element(const char* name, const T& value) { element(std::string_view(name), Value(value)); }
    void element(const char* name, const Attributes& attributes, const Value& value)
    {
        element(std::string_view(name), attributes, value);
    }

    void writeValue(const Value& value);

    static std::string escapeString(std::string_view text);
    static std::string escapeCodePoint(char32_t c);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
} // namespace loom
