#include "drawdatarw.h"

#include "brio/logger/log.h"

#include "framework/global/io/file.h"

using namespace loom;
using namespace loom::draw;

namespace {
Ret nothingToWrite()
{
    return Ret(static_cast<int>(Ret::Code::UnknownError), "nothing to write: the drawing is missing");
}
} // namespace

Ret DrawDataRW::writeData(const io::path_t& filePath, const DrawDataPtr& data, bool prettify)
{
    if (!data) {
        // An empty text would replace the file's content and pass for a saved drawing.
        DrawDataJson::toJson(data, prettify);
        return nothingToWrite();
    }
    return io::File::storeBytes(filePath, DrawDataJson::toJson(data, prettify));
}

RetVal<DrawDataPtr> DrawDataRW::readData(const io::path_t& filePath)
{
    ByteArray bytes;
    const Ret ret = io::File::loadBytes(filePath, bytes);
    if (!ret) {
        return RetVal<DrawDataPtr>::make_ret(ret);
    }
    return DrawDataJson::fromJson(bytes);
}

Ret DrawDataRW::writeDiff(const io::path_t& filePath, const Diff& diff)
{
    Ret ret;
    if (!diff.dataAdded || !diff.dataRemoved) {
        DrawDataJson::diffToJson(diff);
        ret = nothingToWrite();
    } else {
        ret = io::File::storeBytes(filePath, DrawDataJson::diffToJson(diff));
    }
    if (ret) {
        LOGI() << "success write diff, file: " << filePath;
    } else {
        LOGE() << "failed write diff, err: " << ret.formatted() << ", file: " << filePath;
    }
    return ret;
}

RetVal<Diff> DrawDataRW::readDiff(const io::path_t& filePath)
{
    ByteArray bytes;
    const Ret ret = io::File::loadBytes(filePath, bytes);
    if (!ret) {
        return RetVal<Diff>::make_ret(ret);
    }
    return DrawDataJson::diffFromJson(bytes);
}
