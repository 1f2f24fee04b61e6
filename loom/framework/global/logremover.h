#pragma once

#include "framework/global/io/path.h"
#include "framework/global/types/datetime.h"
#include "framework/global/types/string.h"

namespace loom {
// Removes log files by the date written in their names ("<name>_yyMMdd....log").
class LogRemover
{
public:
    // Removes the logs of the folder dated ageLimitDays or more days before today. The pattern names the
    // caller's scheme ("..._yyMMdd.log" or "..._yyMMdd_HHmmss.log"); logs of both schemes go.
    static void removeLogs(const io::path_t& logsDir, int ageLimitDays, const String& pattern);

    static void scanDir(const io::path_t& logsDir, io::paths_t& logs);
    // A null date when the name carries none.
    static Date parseDate(const String& fileName);
};
} // namespace loom
