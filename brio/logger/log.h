#pragma once

// Logging statements and run-time checks used everywhere:
//   LOGI() << "opened " << path;         tag = "Class::function" of the caller
//   LOGW_T("Audio") << "xrun";           explicit tag (must outlive the statement)
//   LOGD_F("%zu blocks", count);         printf form
//   IF_ASSERT_FAILED(ptr) { return; }    logs "ASSERT FAILED:" and runs the branch
//   ASSERT_X(ok);                        logs only
//   UNREACHABLE;                         logs the location and a failed check
// Arguments are not evaluated when the logger's level suppresses the statement.

#include <string_view>

#include "brio/logger/logger.h"
#include "brio/logger/logline.h"

namespace brio::logger {
void failedCheck(std::string_view tag, const char* condition, const char* file, int line);
void unreachable(std::string_view tag, const char* file, int line);

// The tag is found while compiling, so a statement does not search its signature text each time it runs.
// clang 14 refuses immediate functions inside some templates (used only for the fuzz build there), so it
// gets the constexpr form, which its optimiser folds just the same.
#if defined(__clang__) && __clang_major__ < 15
#define BRIO_TAG_EVAL constexpr
#else
#define BRIO_TAG_EVAL consteval
#endif
BRIO_TAG_EVAL std::string_view constFuncInfo(std::string_view signature)
{
    return funcInfo(signature);
}
} // namespace brio::logger

#define BRIO_FUNC_TAG brio::logger::constFuncInfo(__PRETTY_FUNCTION__)

// if/else form so that a statement inside an unbraced if keeps its else.
#define BRIO_LOG_IF_LEVEL(minLevel)                                                                                    \
    if (brio::logger::loggerInstance()->level() < (minLevel)) {                                                        \
    } else

#define BRIO_LOG_LINE(minLevel, type, tag, color) BRIO_LOG_IF_LEVEL(minLevel) brio::logger::LogLine(type, tag, color)

#define LOGE_T(tag) BRIO_LOG_LINE(brio::logger::Normal, brio::logger::TypeError, tag, brio::logger::LogColor::Red)
#define LOGW_T(tag) BRIO_LOG_LINE(brio::logger::Normal, brio::logger::TypeWarn, tag, brio::logger::LogColor::Yellow)
#define LOGI_T(tag) BRIO_LOG_LINE(brio::logger::Normal, brio::logger::TypeInfo, tag, brio::logger::LogColor::Green)
#define LOGD_T(tag) BRIO_LOG_LINE(brio::logger::Debug, brio::logger::TypeDebug, tag, brio::logger::LogColor::None)

// A caller-chosen colour, e.g. LOGI_TC("Profiler", brio::logger::LogColor::Magenta).
#define LOGI_TC(tag, color) BRIO_LOG_LINE(brio::logger::Normal, brio::logger::TypeInfo, tag, color)
#define LOGD_TC(tag, color) BRIO_LOG_LINE(brio::logger::Debug, brio::logger::TypeDebug, tag, color)

#define LOGE() LOGE_T(BRIO_FUNC_TAG)
#define LOGW() LOGW_T(BRIO_FUNC_TAG)
#define LOGI() LOGI_T(BRIO_FUNC_TAG)
#define LOGD() LOGD_T(BRIO_FUNC_TAG)

#define LOGE_F(...) LOGE().printf(__VA_ARGS__)
#define LOGW_F(...) LOGW().printf(__VA_ARGS__)
#define LOGI_F(...) LOGI().printf(__VA_ARGS__)
#define LOGD_F(...) LOGD().printf(__VA_ARGS__)

#define IF_ASSERT_FAILED(cond)                                                                                         \
    if (!(cond) && (brio::logger::failedCheck(BRIO_FUNC_TAG, #cond, __FILE__, __LINE__), true))

#define ASSERT_X(cond)                                                                                                 \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            brio::logger::failedCheck(BRIO_FUNC_TAG, #cond, __FILE__, __LINE__);                                       \
        }                                                                                                              \
    } while (false)

#define UNREACHABLE brio::logger::unreachable(BRIO_FUNC_TAG, __FILE__, __LINE__)
