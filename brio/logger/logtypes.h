#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace brio::logger {
enum Level : int { Off = 0, Normal = 1, Debug = 2, Full = 3 };

enum class LogColor : int { None = 0, Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };

// Message types are compared by text; these are the four static texts lines point to.
using Type = std::string_view;
inline constexpr Type TypeError = "ERROR";
inline constexpr Type TypeWarn = "WARN";
inline constexpr Type TypeInfo = "INFO";
inline constexpr Type TypeDebug = "DEBUG";

struct Date
{
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
};

struct Time
{
    int32_t msec = 0;
    int32_t sec = 0;
    int32_t min = 0;
    int32_t hour = 0;
};

struct DateTime
{
    Date date;
    Time time;

    static DateTime now();
};

struct LogMsg
{
    Type type;
    std::string_view tag;
    std::string message;
    DateTime datetime;
    std::thread::id thread;
    LogColor color = LogColor::None;

    LogMsg() = default;
    LogMsg(Type type, std::string_view tag, LogColor color)
        : type(type)
        , tag(tag)
        , datetime(DateTime::now())
        , thread(std::this_thread::get_id())
        , color(color)
    { }
};

// The tag of a line written without an explicit one: "Class::function" or a free function's
// bare name, as a view into the signature text.
constexpr std::string_view funcInfo(std::string_view signature)
{
    const size_t paren = signature.find('(');
    if (paren == std::string_view::npos) {
        return signature;
    }

    const std::string_view head = signature.substr(0, paren);
    const size_t colon = head.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        const size_t space = head.rfind(' ');
        return space == std::string_view::npos ? head : head.substr(space + 1);
    }

    // colon is the second ':' of the last "::"; look before the "::" for the scope boundary.
    const std::string_view before = head.substr(0, colon - 1);
    const size_t prevColon = before.rfind(':');
    const size_t prevSpace = before.rfind(' ');
    size_t start = 0;
    if (prevColon != std::string_view::npos && prevSpace != std::string_view::npos) {
        start = std::max(prevColon, prevSpace) + 1;
    } else if (prevColon != std::string_view::npos) {
        start = prevColon + 1;
    } else if (prevSpace != std::string_view::npos) {
        start = prevSpace + 1;
    }
    return head.substr(start);
}
} // namespace brio::logger
