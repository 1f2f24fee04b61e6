#pragma once

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"

#include "drawdatajson.h"

namespace loom::draw {
// Recorded drawings and their differences as whole files of their JSON form. A drawing or diff that cannot
// be converted is reported as a failure and leaves the file as it was.
class DrawDataRW
{
public:
    static Ret writeData(const io::path_t& filePath, const DrawDataPtr& data, bool prettify = true);
    static RetVal<DrawDataPtr> readData(const io::path_t& filePath);

    static Ret writeDiff(const io::path_t& filePath, const Diff& diff);
    static RetVal<Diff> readDiff(const io::path_t& filePath);
};
} // namespace loom::draw
