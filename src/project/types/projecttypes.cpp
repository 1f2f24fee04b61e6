#include "project/types/projecttypes.h"

#include "brio/logger/log.h"

using namespace mg::project;

bool SaveLocation::isLocal() const
{
    return type == SaveLocationType::Local && data.index() == 0;
}

const loom::io::path_t& SaveLocation::localPath() const
{
    static const loom::io::path_t empty;
    IF_ASSERT_FAILED(isLocal()) {
        return empty;
    }
    return std::get<loom::io::path_t>(data);
}
