#include "configreader.h"

#include <optional>

#include "brio/logger/log.h"

#include "framework/global/io/file.h"
#include "framework/global/serialization/json.h"

using namespace loom;

namespace {
std::optional<Val> toVal(const JsonItem& item);

ValMap toValMap(const JsonObject& object)
{
    ValMap map;
    for (const std::string& key : object.keyList()) {
        if (std::optional<Val> value = toVal(object.lookup(key))) {
            map.emplace(key, std::move(*value));
        }
    }
    return map;
}

std::optional<Val> toVal(const JsonItem& item)
{
    if (item.isBool()) {
        return Val(item.asBool());
    }
    if (item.isNumber()) {
        return Val(item.asDouble());
    }
    if (item.isString()) {
        return Val(item.asStdString());
    }
    if (item.isArray()) {
        const JsonArray array(item);
        ValList list;
        for (size_t i = 0; i < array.size(); ++i) {
            if (std::optional<Val> value = toVal(array.item(i))) {
                list.push_back(std::move(*value));
            }
        }
        return Val(list);
    }
    if (item.isObject()) {
        return Val(toValMap(JsonObject(item)));
    }
    return std::nullopt;
}
} // namespace

Config ConfigReader::read(const io::path_t& path)
{
    ByteArray data;
    const Ret ret = io::File::loadBytes(path, data);
    if (!ret.success()) {
        LOGE() << "failed read file: " << path << ", err: " << ret.formatted();
        return Config();
    }

    std::string err;
    const JsonDoc doc = JsonDoc::parse(data, &err);
    if (!err.empty()) {
        LOGE() << "failed parse file: " << path << ", err: " << err;
        return Config();
    }

    if (!doc.isObject()) {
        return Config();
    }

    const ValMap map = toValMap(doc.rootObject());
    return Config(map.begin(), map.end());
}
