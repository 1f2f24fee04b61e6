#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace loom {
class JsonReader;

// One JSON value: a kind and a payload it owns alone. Copies are deep and always on the heap; a moved-from
// node is null. Every number is a finite double: there is no integer kind, and NaN or infinity is refused.
//
// A tree read into a JsonData lives in that data's arena (see JsonData): its nodes must not be moved out of it
// into a holder that outlives the data. Copy them out instead, as the JSON types do.
class JsonNode
{
public:
    enum Kind : int32_t {
        NullKind = 0,
        BoolKind = 1,
        NumberKind = 2,
        StringKind = 3,
        ArrayKind = 4,
        ObjectKind = 5,
    };

    // The containers take their memory from the heap, or from the arena of the data they were read into.
    using Array = std::pmr::vector<JsonNode>;
    // Members ordered by their key bytes; the order of reading or adding is not kept.
    using Object = std::pmr::map<std::string, JsonNode>;

    JsonNode() noexcept { m_payload.raw = 0; }
    explicit JsonNode(bool value) noexcept;
    // Throws std::overflow_error (empty message) for NaN or infinity.
    explicit JsonNode(double value);
    explicit JsonNode(const char* value);
    explicit JsonNode(const std::string& value);
    explicit JsonNode(std::string&& value);
    // An empty string, array or object for those kinds; null otherwise.
    explicit JsonNode(Kind kind);

    JsonNode(const JsonNode& other);
    JsonNode(JsonNode&& other) noexcept;
    JsonNode& operator=(const JsonNode& other);
    JsonNode& operator=(JsonNode&& other) noexcept;
    ~JsonNode();

    void swap(JsonNode& other) noexcept;

    Kind kind() const { return m_kind; }

    // Typed access: callers test the kind first. A wrong kind is logged as a failed check; the const forms
    // then give an empty value, the mutable ones first turn the node into an empty value of the asked kind.
    bool boolValue() const;
    bool& boolValue();
    double numberValue() const;
    double& numberValue();
    const std::string& stringValue() const;
    std::string& stringValue();
    const Array& arrayItems() const;
    Array& arrayItems();
    const Object& objectMembers() const;
    Object& objectMembers();

    bool truthy() const;

    // "null", "true", "false" or the number as the writer writes it.
    std::string scalarText() const;

    // Appends the JSON text: level -1 is compact, level 0 the indented text of a top-level value (followed
    // by a line break), higher levels are used inside.
    void serialize(std::string& out, int level) const;

protected:
    void destroy() noexcept;

private:
    friend class JsonReader;

    // Gives this null node an empty payload of the kind, placed in arena, or on the heap when arena is null.
    void makeEmpty(Kind kind, std::pmr::memory_resource* arena);
    void becomeEmpty(Kind kind);

    Kind m_kind = NullKind;
    // The payload object was placed in a document arena: it is destroyed but never freed on its own.
    bool m_inArena = false;
    union Payload {
        uint64_t raw;
        bool boolean;
        double number;
        std::string* string;
        Array* array;
        Object* object;
    } m_payload;
};

// The shared holder of one JSON value; always made with std::make_shared so that the counts and the node
// share one allocation.
//
// A document read into a JsonData (parseJson below) keeps its containers and strings in an arena that the data
// owns: reading makes a few large allocations instead of millions of small ones, and releasing the data frees
// them at once. Changes made later may take more from the arena; what they replace stays in it until the data
// goes. Copies of the data or of its nodes are independent heap trees.
class JsonData : public JsonNode
{
public:
    using JsonNode::JsonNode;
    JsonData() = default;
    JsonData(const JsonNode& node)
        : JsonNode(node)
    { }
    JsonData(JsonNode&& node) noexcept
        : JsonNode(std::move(node))
    { }
    JsonData(const JsonData& other)
        : JsonNode(other)
    { }
    JsonData(JsonData&& other) noexcept
        : JsonNode(std::move(other))
        , m_arena(std::move(other.m_arena))
    { }
    ~JsonData();

    // Assigning a value keeps this data's arena: the new value may be a part of the old tree.
    JsonData& operator=(const JsonNode& node)
    {
        JsonNode::operator=(node);
        return *this;
    }
    JsonData& operator=(JsonNode&& node) noexcept
    {
        JsonNode::operator=(std::move(node));
        return *this;
    }
    JsonData& operator=(const JsonData& other)
    {
        JsonNode::operator=(other);
        return *this;
    }
    JsonData& operator=(JsonData&& other) noexcept;

private:
    friend bool parseJson(JsonData& target, const char* begin, const char* end, std::string* error);

    std::unique_ptr<std::pmr::memory_resource> m_arena;
};

// Appends str as a quoted JSON string; bytes from 0x80 pass unchanged, so UTF-8 stays as it is.
void appendJsonString(const std::string& str, std::string& out);
void appendJsonByte(unsigned char byte, std::string& out);

// Reads one value from [begin, end) into target; the text after it is not looked at. On failure returns false
// and, when error is given, sets it to "syntax error at line N near: " and the rest of that line; target
// keeps what was read before the failure. Numbers are read in the "C" conventions whatever the locale.
bool parseJson(JsonNode& target, const char* begin, const char* end, std::string* error = nullptr);
// The same, read into an arena that target owns from then on. Once a value has started, it replaces target's
// earlier value and arena; a text that starts no value leaves target as it was.
bool parseJson(JsonData& target, const char* begin, const char* end, std::string* error = nullptr);

// The reader's cursor over the text: the current character is either still to be taken or taken (handed out).
class JsonInput
{
public:
    static constexpr int End = -1;

    JsonInput(const char* begin, const char* end)
        : m_begin(reinterpret_cast<const unsigned char*>(begin))
        , m_end(reinterpret_cast<const unsigned char*>(end))
        , m_pos(m_begin)
    { }

    int next()
    {
        if (m_taken) {
            if (*m_pos == '\n') {
                ++m_line;
            }
            ++m_pos;
        }
        if (m_pos == m_end) {
            m_taken = false;
            return End;
        }
        m_taken = true;
        return *m_pos;
    }
    void putBack() { m_taken = false; }
    void skipSpace();
    bool expect(int c);
    bool matchRest(const char* text);

    int line() const { return m_line; }
    // The rest of the current line from the cursor, without control characters.
    std::string restOfLine() const;

private:
    friend class JsonReader;

    const unsigned char* m_begin = nullptr;
    const unsigned char* m_end = nullptr;
    const unsigned char* m_pos = nullptr;
    bool m_taken = false;
    int32_t m_line = 1;
};
} // namespace loom
