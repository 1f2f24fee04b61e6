#include "logremover.h"

#include "brio/logger/log.h"
#include "framework/global/filesystemshortcuts.h"
#include "framework/global/io/file.h"

using namespace loom;

void LogRemover::removeLogs(const io::path_t& logsDir, int ageLimitDays, const String& pattern)
{
    IF_ASSERT_FAILED(pattern.endsWith(String(u"_yyMMdd.log")) || pattern.endsWith(String(u"_yyMMdd_HHmmss.log")))
    {
        return;
    }

    io::paths_t logs;
    scanDir(logsDir, logs);

    const Date today = Date::currentDate();
    io::paths_t toRemove;
    for (const io::path_t& path : logs) {
        const Date date = parseDate(io::fileNameOf(path.asString(), true));
        if (date.isNull()) {
            continue;
        }
        if (date.daysTo(today) >= ageLimitDays) {
            toRemove.push_back(path);
        }
    }

    for (const io::path_t& path : toRemove) {
        io::remove(path);
    }
}

void LogRemover::scanDir(const io::path_t& logsDir, io::paths_t& logs)
{
    const RetVal<io::paths_t> result
        = scanFilesThroughFileSystem(logsDir, { "*.log" }, io::ScanMode::FilesInCurrentDir);
    if (!result.ret.success()) {
        LOGE() << "failed scan dir: " << logsDir;
    }
    logs = result.val;
}

Date LogRemover::parseDate(const String& fileName)
{
    const size_t underscore = fileName.indexOf(Char(u'_'));
    if (underscore == String::npos) {
        return Date();
    }
    const String text = fileName.mid(underscore + 1);

    auto number = [&text](size_t pos, int min, int max, int* value) {
        bool ok = false;
        *value = text.mid(pos, 2).toInt(&ok, 10);
        return ok && *value >= min && *value <= max;
    };

    int year = 0;
    int month = 0;
    int day = 0;
    if (!number(0, 1, 99, &year) || !number(2, 1, 12, &month) || !number(4, 1, 31, &day)) {
        return Date();
    }
    return Date(2000 + year, month, day);
}
