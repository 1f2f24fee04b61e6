#include "jsonnode.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "brio/logger/log.h"

using namespace loom;

namespace {
// Containers of heap nodes allocate from the heap whatever the process's default resource is.
std::pmr::polymorphic_allocator<JsonNode> heapAllocator()
{
    return std::pmr::polymorphic_allocator<JsonNode>(std::pmr::new_delete_resource());
}

template<typename T>
void destroyPayload(T* payload, bool inArena) noexcept
{
    if (!payload) {
        return;
    }
    if (inArena) {
        payload->~T();
    } else {
        delete payload;
    }
}
} // namespace

JsonNode::JsonNode(bool value) noexcept
    : m_kind(BoolKind)
{
    m_payload.raw = 0;
    m_payload.boolean = value;
}

JsonNode::JsonNode(double value)
{
    if (!std::isfinite(value)) {
        throw std::overflow_error("");
    }
    m_kind = NumberKind;
    m_payload.number = value;
}

JsonNode::JsonNode(const char* value)
    : JsonNode(std::string(value ? value : ""))
{ }

JsonNode::JsonNode(const std::string& value)
    : m_kind(StringKind)
{
    m_payload.string = new std::string(value);
}

JsonNode::JsonNode(std::string&& value)
    : m_kind(StringKind)
{
    m_payload.string = new std::string(std::move(value));
}

JsonNode::JsonNode(Kind kind)
{
    m_payload.raw = 0;
    becomeEmpty(kind);
}

JsonNode::JsonNode(const JsonNode& other)
{
    m_payload.raw = 0;
    switch (other.m_kind) {
    case StringKind:
        m_payload.string = other.m_payload.string ? new std::string(*other.m_payload.string) : nullptr;
        break;
    case ArrayKind:
        m_payload.array = other.m_payload.array ? new Array(*other.m_payload.array, heapAllocator()) : nullptr;
        break;
    case ObjectKind:
        m_payload.object = other.m_payload.object ? new Object(*other.m_payload.object, heapAllocator()) : nullptr;
        break;
    default:
        m_payload.raw = other.m_payload.raw;
        break;
    }
    m_kind = other.m_kind;
}

JsonNode::JsonNode(JsonNode&& other) noexcept
    : m_kind(other.m_kind)
    , m_inArena(other.m_inArena)
    , m_payload(other.m_payload)
{
    other.m_kind = NullKind;
    other.m_inArena = false;
    other.m_payload.raw = 0;
}

JsonNode& JsonNode::operator=(const JsonNode& other)
{
    if (this != &other) {
        JsonNode copy(other);
        swap(copy);
    }
    return *this;
}

JsonNode& JsonNode::operator=(JsonNode&& other) noexcept
{
    if (this != &other) {
        JsonNode taken(std::move(other));
        swap(taken);
    }
    return *this;
}

JsonNode::~JsonNode()
{
    destroy();
}

void JsonNode::swap(JsonNode& other) noexcept
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_inArena, other.m_inArena);
    std::swap(m_payload, other.m_payload);
}

void JsonNode::destroy() noexcept
{
    switch (m_kind) {
    case StringKind:
        destroyPayload(m_payload.string, m_inArena);
        break;
    case ArrayKind:
        destroyPayload(m_payload.array, m_inArena);
        break;
    case ObjectKind:
        destroyPayload(m_payload.object, m_inArena);
        break;
    default:
        break;
    }
    m_kind = NullKind;
    m_inArena = false;
    m_payload.raw = 0;
}

void JsonNode::makeEmpty(Kind kind, std::pmr::memory_resource* arena)
{
    switch (kind) {
    case StringKind:
        m_payload.string = arena ? new (arena->allocate(sizeof(std::string), alignof(std::string))) std::string()
                                 : new std::string();
        break;
    case ArrayKind:
        m_payload.array
            = arena ? new (arena->allocate(sizeof(Array), alignof(Array))) Array(arena) : new Array(heapAllocator());
        break;
    case ObjectKind:
        m_payload.object = arena ? new (arena->allocate(sizeof(Object), alignof(Object))) Object(arena)
                                 : new Object(heapAllocator());
        break;
    default:
        m_payload.raw = 0;
        break;
    }
    m_kind = kind;
    m_inArena = arena && (kind == StringKind || kind == ArrayKind || kind == ObjectKind);
}

void JsonNode::becomeEmpty(Kind kind)
{
    JsonNode fresh;
    if (kind == BoolKind || kind == NumberKind || kind == StringKind || kind == ArrayKind || kind == ObjectKind) {
        fresh.makeEmpty(kind, nullptr);
    }
    swap(fresh);
}

JsonData::~JsonData()
{
    // The tree goes before the arena that holds it.
    destroy();
}

JsonData& JsonData::operator=(JsonData&& other) noexcept
{
    if (this != &other) {
        JsonNode::operator=(std::move(other));
        // The value taken may live in the other data's arena; a value without one may still be a part of ours.
        if (other.m_arena) {
            m_arena = std::move(other.m_arena);
        }
    }
    return *this;
}

bool JsonNode::boolValue() const
{
    IF_ASSERT_FAILED(m_kind == BoolKind)
    {
        return false;
    }
    return m_payload.boolean;
}

bool& JsonNode::boolValue()
{
    IF_ASSERT_FAILED(m_kind == BoolKind)
    {
        becomeEmpty(BoolKind);
    }
    return m_payload.boolean;
}

double JsonNode::numberValue() const
{
    IF_ASSERT_FAILED(m_kind == NumberKind)
    {
        return 0.0;
    }
    return m_payload.number;
}

double& JsonNode::numberValue()
{
    IF_ASSERT_FAILED(m_kind == NumberKind)
    {
        becomeEmpty(NumberKind);
    }
    return m_payload.number;
}

const std::string& JsonNode::stringValue() const
{
    static const std::string empty;
    IF_ASSERT_FAILED(m_kind == StringKind && m_payload.string)
    {
        return empty;
    }
    return *m_payload.string;
}

std::string& JsonNode::stringValue()
{
    IF_ASSERT_FAILED(m_kind == StringKind && m_payload.string)
    {
        becomeEmpty(StringKind);
    }
    return *m_payload.string;
}

const JsonNode::Array& JsonNode::arrayItems() const
{
    static const Array empty;
    IF_ASSERT_FAILED(m_kind == ArrayKind && m_payload.array)
    {
        return empty;
    }
    return *m_payload.array;
}

JsonNode::Array& JsonNode::arrayItems()
{
    IF_ASSERT_FAILED(m_kind == ArrayKind && m_payload.array)
    {
        becomeEmpty(ArrayKind);
    }
    return *m_payload.array;
}

const JsonNode::Object& JsonNode::objectMembers() const
{
    static const Object empty;
    IF_ASSERT_FAILED(m_kind == ObjectKind && m_payload.object)
    {
        return empty;
    }
    return *m_payload.object;
}

JsonNode::Object& JsonNode::objectMembers()
{
    IF_ASSERT_FAILED(m_kind == ObjectKind && m_payload.object)
    {
        becomeEmpty(ObjectKind);
    }
    return *m_payload.object;
}

bool JsonNode::truthy() const
{
    switch (m_kind) {
    case NullKind:
        return false;
    case BoolKind:
        return m_payload.boolean;
    case NumberKind:
        return m_payload.number != 0.0;
    case StringKind:
        return m_payload.string && !m_payload.string->empty();
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Writer

namespace {
constexpr double WholeNumberLimit = 9007199254740992.0; // 2^53

void appendNumber(double x, std::string& out)
{
    // Plain digits of the largest double (309) or the smallest subnormal ("0." and 323 more) fit.
    char buffer[400];
    std::to_chars_result result;
    if (!std::isfinite(x)) {
        // Nodes refuse NaN and infinity; should one get here all the same, the text stays valid JSON.
        out.append("null");
        return;
    }
    if (std::fabs(x) < WholeNumberLimit && x == std::trunc(x)) {
        // -0 has no fractional part and is written as 0.
        result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<int64_t>(x));
    } else {
        // The shortest text that reads back as the same double, in plain digits: exponent notation
        // is never written.
        result = std::to_chars(buffer, buffer + sizeof(buffer), x, std::chars_format::fixed);
    }
    out.append(buffer, result.ptr);
}

// For each byte: 0 when it is written unchanged, else the letter of its short escape, or 'u'.
constexpr unsigned char escapeOf(unsigned char byte)
{
    switch (byte) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return '/';
    case 0x08:
        return 'b';
    case 0x0C:
        return 'f';
    case 0x0A:
        return 'n';
    case 0x0D:
        return 'r';
    case 0x09:
        return 't';
    default:
        return (byte < 0x20 || byte == 0x7F) ? 'u' : 0;
    }
}

struct EscapeTable
{
    unsigned char letters[256];
    constexpr EscapeTable()
        : letters()
    {
        for (int i = 0; i < 256; ++i) {
            letters[i] = escapeOf(static_cast<unsigned char>(i));
        }
    }
};
constexpr EscapeTable escapes;

void appendEscaped(unsigned char byte, unsigned char letter, std::string& out)
{
    static const char hex[] = "0123456789abcdef";
    if (letter == 'u') {
        const char text[6] = { '\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF] };
        out.append(text, 6);
    } else {
        const char text[2] = { '\\', static_cast<char>(letter) };
        out.append(text, 2);
    }
}

void appendIndent(std::string& out, int level)
{
    out.push_back('\n');
    out.append(static_cast<size_t>(2 * level), ' ');
}
} // namespace

void loom::appendJsonByte(unsigned char byte, std::string& out)
{
    const unsigned char letter = escapes.letters[byte];
    if (letter == 0) {
        out.push_back(static_cast<char>(byte));
    } else {
        appendEscaped(byte, letter, out);
    }
}

void loom::appendJsonString(const std::string& str, std::string& out)
{
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(str.data());
    const auto* end = p + str.size();
    while (p < end) {
        // Copy runs of bytes that need no escape in one go.
        const auto* run = p;
        while (p < end && escapes.letters[*p] == 0) {
            ++p;
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p < end) {
            appendEscaped(*p, escapes.letters[*p], out);
            ++p;
        }
    }
    out.push_back('"');
}

std::string JsonNode::scalarText() const
{
    switch (m_kind) {
    case BoolKind:
        return m_payload.boolean ? "true" : "false";
    case NumberKind: {
        std::string text;
        appendNumber(m_payload.number, text);
        return text;
    }
    default:
        return "null";
    }
}

void JsonNode::serialize(std::string& out, int level) const
{
    const bool compact = level < 0;
    switch (m_kind) {
    case NullKind:
        out.append("null");
        break;
    case BoolKind:
        out.append(m_payload.boolean ? "true" : "false");
        break;
    case NumberKind:
        appendNumber(m_payload.number, out);
        break;
    case StringKind:
        appendJsonString(m_payload.string ? *m_payload.string : std::string(), out);
        break;
    case ArrayKind: {
        out.push_back('[');
        const Array* items = m_payload.array;
        if (items && !items->empty()) {
            bool first = true;
            for (const JsonNode& item : *items) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                if (!compact) {
                    appendIndent(out, level + 1);
                }
                item.serialize(out, compact ? -1 : level + 1);
            }
            if (!compact) {
                appendIndent(out, level);
            }
        }
        out.push_back(']');
        break;
    }
    case ObjectKind: {
        out.push_back('{');
        const Object* members = m_payload.object;
        if (members && !members->empty()) {
            bool first = true;
            for (const auto& [key, value] : *members) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                if (!compact) {
                    appendIndent(out, level + 1);
                }
                appendJsonString(key, out);
                out.append(compact ? ":" : ": ");
                value.serialize(out, compact ? -1 : level + 1);
            }
            if (!compact) {
                appendIndent(out, level);
            }
        }
        out.push_back('}');
        break;
    }
    }
    if (level == 0) {
        out.push_back('\n');
    }
}
