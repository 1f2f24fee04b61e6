// Any bytes as JSON text: parse, walk every value, and check that what is written reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/global/serialization/json.h"

#include "quietlog.h"

using namespace loom;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return silenceLogger();
}

namespace {
void walk(const JsonItem& item, int depth)
{
    if (depth > 200) {
        __builtin_trap(); // the reader's nesting limit is 100
    }
    item.asBool();
    item.asInt();
    item.asString();
    if (item.isArray()) {
        const JsonArray array(item);
        for (size_t i = 0; i < array.size(); ++i) {
            walk(array.item(i), depth + 1);
        }
    } else if (item.isObject()) {
        const JsonObject object(item);
        for (const std::string& key : object.keyList()) {
            walk(object.lookup(key), depth + 1);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string err;
    const JsonDoc doc = JsonDoc::parse(ByteArray(data, size), &err);
    walk(JsonItem(doc.data()), 0);
    const ByteArray compact = doc.serialize(1);
    const ByteArray indented = doc.serialize(0);
    if (!err.empty()) {
        return 0;
    }
    // Text the writer made is read back to the same value, in either layout.
    for (const ByteArray& text : { compact, indented }) {
        std::string again;
        const JsonDoc back = JsonDoc::parse(text, &again);
        if (!again.empty() || !(back.serialize(1) == compact)) {
            __builtin_trap();
        }
    }
    return 0;
}
