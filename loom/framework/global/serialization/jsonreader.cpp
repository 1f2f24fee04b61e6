// The JSON reader: one forward pass with one character of look-back; nesting is bounded by a budget of 100
// open arrays and objects, which also bounds the recursion.

#include <algorithm>
#include "framework/global/types/numbers.h"
#include <cmath>
#include <cstdio>
#include <memory>
#include <memory_resource>

#include <fast_float/fast_float.h>

#include "framework/global/serialization/jsonnode.h"

using namespace loom;

namespace {
constexpr unsigned NestingBudget = 100;

inline bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isNumberChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.';
}

void appendUtf8(uint32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

void JsonInput::skipSpace()
{
    // Equivalent to taking characters while they are white space and putting the first other one back.
    if (m_taken) {
        if (m_pos == m_end) {
            m_taken = false;
            return;
        }
        if (*m_pos == '\n') {
            ++m_line;
        }
        ++m_pos;
        m_taken = false;
    }
    while (m_pos != m_end && isSpace(*m_pos)) {
        if (*m_pos == '\n') {
            ++m_line;
        }
        ++m_pos;
    }
}

bool JsonInput::expect(int c)
{
    skipSpace();
    if (next() != c) {
        putBack();
        return false;
    }
    return true;
}

bool JsonInput::matchRest(const char* text)
{
    for (; *text; ++text) {
        if (next() != static_cast<unsigned char>(*text)) {
            putBack();
            return false;
        }
    }
    return true;
}

std::string JsonInput::restOfLine() const
{
    std::string rest;
    const unsigned char* p = m_pos;
    if (m_taken && p != m_end) {
        ++p;
    }
    for (; p != m_end && *p != '\n'; ++p) {
        if (*p >= 0x20) {
            rest.push_back(static_cast<char>(*p));
        }
    }
    return rest;
}

namespace loom {
class JsonReader
{
public:
    // Containers and strings are placed in arena, or on the heap when it is null.
    JsonReader(JsonInput& in, std::pmr::memory_resource* arena)
        : m_in(in)
        , m_arena(arena)
        , m_elements(elementStack())
    { }

    ~JsonReader()
    {
        // Keep the stack's room for the next parse on this thread, within bounds.
        m_elements.clear();
        if (m_elements.capacity() > MaxKeptElements) {
            std::vector<JsonNode>().swap(m_elements);
        }
    }

    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    bool parseValue(JsonNode& target)
    {
        m_in.skipSpace();
        const int c = m_in.next();
        switch (c) {
        case 'n':
            if (!m_in.matchRest("ull")) {
                return false;
            }
            target.destroy();
            return true;
        case 'f':
            if (!m_in.matchRest("alse")) {
                return false;
            }
            target.destroy();
            target.makeEmpty(JsonNode::BoolKind, nullptr);
            return true;
        case 't':
            if (!m_in.matchRest("rue")) {
                return false;
            }
            target.destroy();
            target.makeEmpty(JsonNode::BoolKind, nullptr);
            target.m_payload.boolean = true;
            return true;
        case '"':
            become(target, JsonNode::StringKind);
            return parseStringBody(*target.m_payload.string);
        case '[':
            return parseArray(target);
        case '{':
            return parseObject(target);
        default:
            if ((c >= '0' && c <= '9') || c == '-') {
                return parseNumber(target);
            }
            m_in.putBack();
            return false;
        }
    }

private:
    void become(JsonNode& target, JsonNode::Kind kind)
    {
        target.destroy();
        target.makeEmpty(kind, m_arena);
    }

    bool parseStringBody(std::string& out)
    {
        for (;;) {
            // Runs of plain bytes are copied in one go; they hold no line feed, so the line count stays.
            if (m_in.m_taken && m_in.m_pos != m_in.m_end) {
                ++m_in.m_pos;
                m_in.m_taken = false;
            }
            const unsigned char* run = m_in.m_pos;
            const unsigned char* p = run;
            while (p != m_in.m_end && *p >= 0x20 && *p != '"' && *p != '\\') {
                ++p;
            }
            out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            m_in.m_pos = p;

            const int c = m_in.next();
            if (c == JsonInput::End || c < 0x20) {
                m_in.putBack();
                return false;
            }
            if (c == '"') {
                return true;
            }
            // A backslash: the escape.
            const int e = m_in.next();
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(static_cast<char>(e));
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                if (!parseCodeUnit(out)) {
                    return false;
                }
                break;
            default:
                // The offending letter stays taken; the end of the text is not.
                if (e == JsonInput::End) {
                    m_in.putBack();
                }
                return false;
            }
        }
    }

    bool readHex4(uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = m_in.next();
            const int digit = c == JsonInput::End ? -1 : numbers::hexDigitValue(c);
            if (digit < 0) {
                m_in.putBack();
                return false;
            }
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        return true;
    }

    bool parseCodeUnit(std::string& out)
    {
        uint32_t unit = 0;
        if (!readHex4(unit)) {
            return false;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (m_in.next() != '\\') {
                m_in.putBack();
                return false;
            }
            if (m_in.next() != 'u') {
                m_in.putBack();
                return false;
            }
            uint32_t low = 0;
            if (!readHex4(low)) {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            unit = 0x10000 + ((unit - 0xD800) * 0x400) + (low - 0xDC00);
        }
        appendUtf8(unit, out);
        return true;
    }

    bool parseNumber(JsonNode& target)
    {
        // The first character is taken; the run starts at it.
        const unsigned char* start = m_in.m_pos;
        const unsigned char* p = start;
        while (p != m_in.m_end && isNumberChar(*p)) {
            ++p;
        }
        // The cursor rests on the first character after the run, not taken.
        m_in.m_pos = p;
        m_in.m_taken = false;

        double value = 0.0;
        const auto* first = reinterpret_cast<const char*>(start);
        const auto* last = reinterpret_cast<const char*>(p);
        const auto result = fast_float::from_chars(first, last, value);
        // A value beyond the range of a double would read as an infinity: a syntax error at the number.
        if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
            return false;
        }
        target.destroy();
        target.makeEmpty(JsonNode::NumberKind, nullptr);
        target.m_payload.number = value;
        return true;
    }

    bool parseArray(JsonNode& target)
    {
        if (m_budget == 0) {
            return false;
        }
        become(target, JsonNode::ArrayKind);
        --m_budget;
        if (m_in.expect(']')) {
            ++m_budget;
            return true;
        }
        // Elements are collected on a stack shared by all open arrays and moved into the array once its size
        // is known, so that the array is allocated once; on failure they are moved in all the same, so the
        // target holds what was read.
        const size_t first = m_elements.size();
        bool ok = true;
        for (;;) {
            // Read into a local node: nested arrays grow the stack, which would move an element read in place.
            JsonNode element;
            const bool read = parseValue(element);
            m_elements.push_back(std::move(element));
            if (!read) {
                ok = false;
                break;
            }
            m_in.skipSpace();
            if (m_in.next() != ',') {
                m_in.putBack();
                break;
            }
        }
        JsonNode::Array& items = *target.m_payload.array;
        items.reserve(m_elements.size() - first);
        for (size_t i = first; i < m_elements.size(); ++i) {
            items.push_back(std::move(m_elements[i]));
        }
        m_elements.resize(first);
        if (!ok || !m_in.expect(']')) {
            return false;
        }
        ++m_budget;
        return true;
    }

    bool parseObject(JsonNode& target)
    {
        if (m_budget == 0) {
            return false;
        }
        become(target, JsonNode::ObjectKind);
        --m_budget;
        if (m_in.expect('}')) {
            ++m_budget;
            return true;
        }
        JsonNode::Object& members = *target.m_payload.object;
        for (;;) {
            if (!m_in.expect('"')) {
                return false;
            }
            m_key.clear();
            if (!parseStringBody(m_key)) {
                return false;
            }
            if (!m_in.expect(':')) {
                return false;
            }
            // Keys often come in order: the hint places such a member at the end after one comparison, and
            // searches only for the others. A key met before keeps its member.
            JsonNode& member = members.try_emplace(members.end(), m_key)->second;
            if (!parseValue(member)) {
                return false;
            }
            m_in.skipSpace();
            if (m_in.next() != ',') {
                m_in.putBack();
                break;
            }
        }
        if (!m_in.expect('}')) {
            return false;
        }
        ++m_budget;
        return true;
    }

    JsonInput& m_in;
    std::pmr::memory_resource* m_arena = nullptr;
    unsigned m_budget = NestingBudget;
    std::string m_key;
    // One stack per thread, reused from parse to parse: growing it anew each time means large allocations
    // in the middle of reading, which make the allocator sort out every small block freed before.
    static std::vector<JsonNode>& elementStack()
    {
        thread_local std::vector<JsonNode> stack;
        return stack;
    }
    static constexpr size_t MaxKeptElements = 1 << 16;

    std::vector<JsonNode>& m_elements;
};
} // namespace loom

namespace {
void reportError(const JsonInput& in, std::string* error)
{
    if (error) {
        char head[64];
        std::snprintf(head, sizeof(head), "syntax error at line %d near: ", in.line());
        *error = head;
        *error += in.restOfLine();
    }
}

// A first block in proportion to the text keeps the number of blocks small; the arena grows from there.
std::unique_ptr<std::pmr::monotonic_buffer_resource> makeArena(size_t textSize)
{
    constexpr size_t MinBlock = 1024;
    constexpr size_t MaxFirstBlock = size_t(64) << 20;
    const size_t first = std::clamp(textSize * 2, MinBlock, MaxFirstBlock);
    return std::make_unique<std::pmr::monotonic_buffer_resource>(first, std::pmr::new_delete_resource());
}
} // namespace

bool loom::parseJson(JsonNode& target, const char* begin, const char* end, std::string* error)
{
    JsonInput in(begin, end);
    JsonReader reader(in, nullptr);
    if (reader.parseValue(target)) {
        return true;
    }
    reportError(in, error);
    return false;
}

bool loom::parseJson(JsonData& target, const char* begin, const char* end, std::string* error)
{
    auto arena = makeArena(static_cast<size_t>(end - begin));
    JsonNode value;
    JsonInput in(begin, end);
    bool ok = false;
    {
        JsonReader reader(in, arena.get());
        ok = reader.parseValue(value);
    }
    // A value that never started leaves target as it was, as the reader does with any target; whatever was
    // started replaces it, complete or not. The old tree goes before the arena that may hold it.
    if (ok || value.kind() != JsonNode::NullKind) {
        static_cast<JsonNode&>(target) = std::move(value);
        target.m_arena = std::move(arena);
    }
    if (!ok) {
        reportError(in, error);
    }
    return ok;
}
