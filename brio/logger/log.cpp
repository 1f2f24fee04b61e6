#include "brio/logger/log.h"

namespace brio::logger {
void failedCheck(std::string_view tag, const char* condition, const char* file, int line)
{
    LOGE_T(tag) << "ASSERT FAILED:"
                << "    " << condition << "    " << file << ":" << line;
}

void unreachable(std::string_view tag, const char* file, int line)
{
    LOGE_T(tag) << "\"UNREACHABLE"
                << "    " << file << ":" << line;
    failedCheck(tag, "UNREACHABLE was reached", file, line);
}
} // namespace brio::logger
