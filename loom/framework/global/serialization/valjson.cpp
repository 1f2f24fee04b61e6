#include "valjson.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/global/serialization/jsonnode.h"

using namespace loom;

namespace {
constexpr size_t ExpectedIndex(Val::Type type)
{
    switch (type) {
    case Val::Type::Undefined:
    case Val::Type::Bool:
    case Val::Type::Int:
    case Val::Type::Int64:
    case Val::Type::Double:
    case Val::Type::String:
    case Val::Type::List:
    case Val::Type::Map:
        return static_cast<size_t>(type);
    case Val::Type::Color:
        return 5;
    }
    return std::variant_npos;
}

JsonNode toNode(const Val& val);

JsonNode payloadNode(const Val::Storage& storage)
{
    switch (storage.index()) {
    case 1:
        return JsonNode(std::get<bool>(storage));
    case 2:
        return JsonNode(static_cast<double>(std::get<int>(storage)));
    case 3:
        return JsonNode(std::to_string(std::get<int64_t>(storage)));
    case 4: {
        const double value = std::get<double>(storage);
        if (std::isnan(value)) {
            return JsonNode("nan");
        }
        if (std::isinf(value)) {
            return JsonNode(value > 0 ? "inf" : "-inf");
        }
        // JSON writes -0 as 0; the sign is kept as text.
        if (value == 0.0 && std::signbit(value)) {
            return JsonNode("-0");
        }
        return JsonNode(value);
    }
    case 5:
        return JsonNode(std::get<std::string>(storage));
    case 6: {
        JsonNode list(JsonNode::ArrayKind);
        for (const Val& item : std::get<ValList>(storage)) {
            list.arrayItems().push_back(toNode(item));
        }
        return list;
    }
    case 7: {
        JsonNode map(JsonNode::ObjectKind);
        for (const auto& [key, item] : std::get<ValMap>(storage)) {
            map.objectMembers().emplace(key, toNode(item));
        }
        return map;
    }
    default:
        return JsonNode();
    }
}

JsonNode toNode(const Val& val)
{
    JsonNode node(JsonNode::ArrayKind);
    JsonNode::Array& parts = node.arrayItems();
    parts.emplace_back(static_cast<double>(static_cast<int>(val.type())));
    const size_t index = val.storage().index();
    if (index != 0 || ExpectedIndex(val.type()) != 0) {
        parts.push_back(payloadNode(val.storage()));
    }
    if (index != ExpectedIndex(val.type())) {
        parts.emplace_back(static_cast<double>(index));
    }
    return node;
}

bool readInt(const JsonNode& node, int64_t min, int64_t max, int64_t& out)
{
    if (node.kind() != JsonNode::NumberKind) {
        return false;
    }
    const double value = node.numberValue();
    if (value != std::trunc(value) || value < static_cast<double>(min) || value > static_cast<double>(max)) {
        return false;
    }
    out = static_cast<int64_t>(value);
    return true;
}

bool fromNode(const JsonNode& node, Val& out);

bool payloadVal(const JsonNode& payload, size_t index, Val& out)
{
    switch (index) {
    case 0:
        out = Val();
        return true;
    case 1:
        if (payload.kind() != JsonNode::BoolKind) {
            return false;
        }
        out = Val(payload.boolValue());
        return true;
    case 2: {
        int64_t value = 0;
        if (!readInt(payload, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value)) {
            return false;
        }
        out = Val(static_cast<int>(value));
        return true;
    }
    case 3: {
        if (payload.kind() != JsonNode::StringKind) {
            return false;
        }
        const std::string& text = payload.stringValue();
        int64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
            return false;
        }
        out = Val(value);
        return true;
    }
    case 4:
        if (payload.kind() == JsonNode::NumberKind) {
            out = Val(payload.numberValue());
            return true;
        }
        if (payload.kind() == JsonNode::StringKind) {
            const std::string& text = payload.stringValue();
            if (text == "nan") {
                out = Val(std::numeric_limits<double>::quiet_NaN());
            } else if (text == "-0") {
                out = Val(-0.0);
            } else if (text == "inf" || text == "-inf") {
                out = Val(
                    text == "inf" ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
            } else {
                return false;
            }
            return true;
        }
        return false;
    case 5:
        if (payload.kind() != JsonNode::StringKind) {
            return false;
        }
        out = Val(payload.stringValue());
        return true;
    case 6: {
        if (payload.kind() != JsonNode::ArrayKind) {
            return false;
        }
        ValList list;
        list.reserve(payload.arrayItems().size());
        for (const JsonNode& item : payload.arrayItems()) {
            list.emplace_back();
            if (!fromNode(item, list.back())) {
                return false;
            }
        }
        out = Val(list);
        return true;
    }
    case 7: {
        if (payload.kind() != JsonNode::ObjectKind) {
            return false;
        }
        ValMap map;
        for (const auto& [key, item] : payload.objectMembers()) {
            if (!fromNode(item, map[key])) {
                return false;
            }
        }
        out = Val(map);
        return true;
    }
    default:
        return false;
    }
}

bool fromNode(const JsonNode& node, Val& out)
{
    if (node.kind() != JsonNode::ArrayKind) {
        return false;
    }
    const JsonNode::Array& parts = node.arrayItems();
    int64_t tag = 0;
    if (parts.empty() || parts.size() > 3
        || !readInt(parts[0], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), tag)) {
        return false;
    }
    const auto type = static_cast<Val::Type>(tag);
    size_t index = ExpectedIndex(type);
    if (parts.size() == 3) {
        int64_t stored = 0;
        if (!readInt(parts[2], 0, 7, stored)) {
            return false;
        }
        index = static_cast<size_t>(stored);
    }
    if (index == std::variant_npos) {
        return false;
    }
    if (parts.size() == 1) {
        if (index != 0) {
            return false;
        }
        out = Val();
    } else if (!payloadVal(parts[1], index, out)) {
        return false;
    }
    out.setType(type);
    return true;
}
} // namespace

std::string loom::valToJson(const Val& val)
{
    std::string text;
    toNode(val).serialize(text, -1);
    return text;
}

Val loom::valFromJson(const std::string& text, bool* ok)
{
    JsonNode node;
    Val val;
    const bool read = parseJson(node, text.data(), text.data() + text.size()) && fromNode(node, val);
    if (ok) {
        *ok = read;
    }
    return read ? val : Val();
}
