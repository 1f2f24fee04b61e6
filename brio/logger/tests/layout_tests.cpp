#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "brio/logger/loglayout.h"
#include "brio/logger/logger.h"

using namespace brio::logger;

static_assert(funcInfo("virtual void loom::GlobalModule::onPreInit(const loom::IApplication::RunMode&)")
    == "GlobalModule::onPreInit");

namespace {
LogMsg fixedMsg(Type type, std::string_view tag, std::string message)
{
    LogMsg msg;
    msg.type = type;
    msg.tag = tag;
    msg.message = std::move(message);
    msg.datetime.date = { 5, 3, 2024 };
    msg.datetime.time = { 4, 9, 8, 7 };
    msg.thread = std::this_thread::get_id();
    return msg;
}

std::string threadIdText(std::thread::id id)
{
    std::ostringstream s;
    s << id;
    return s.str();
}
} // namespace

TEST(Log_FuncInfo, TagFromSignature)
{
    struct Case
    {
        const char* signature;
        const char* tag;
    };
    const Case cases[] = {
        { "virtual void loom::GlobalModule::onPreInit(const loom::IApplication::RunMode&)", "GlobalModule::onPreInit" },
        { "loom::GuiApp::GuiApp(const loom::CommandLineParser&)", "GuiApp::GuiApp" },
        { "PluginRegistrationApp::PluginRegistrationApp()", "PluginRegistrationApp::PluginRegistrationApp" },
        { "int main(int, char**)", "main" },
        { "void helper()", "helper" },
        { "run()", "run" },
        { "std::vector<int> a::b::Parser::parse(std::string_view)", "Parser::parse" },
        { "void Model::load()::<lambda()>", "Model::load" },
        { "no parenthesis here", "no parenthesis here" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(funcInfo(c.signature), c.tag) << c.signature;
    }
}

TEST(Log_Layout, ParsesPatterns)
{
    using P = std::tuple<std::string, std::string, int>;
    struct Case
    {
        std::string format;
        std::vector<P> patterns;
    };
    const std::vector<Case> cases = {
        { Logger::DefaultConsoleLayout,
            { { "${time}", "", 0 }, { "${type}", " | ", 5 }, { "${thread}", " | ", 15 }, { "${tag}", " | ", 15 },
                { "${message}", " | ", 0 } } },
        { Logger::DefaultFileLayout,
            { { "${datetime}", "", 0 }, { "${type}", " | ", 5 }, { "${thread}", " | ", 15 }, { "${tag}", " | ", 15 },
                { "${message}", " | ", 0 } } },
        { "[${type}] ${message} ${type} tail", { { "${type}", "[", 0 }, { "${message}", "] ", 0 } } },
        { "${type|3|8}:${tag|-4}", { { "${type}", "", 8 }, { "${tag}", ":", 0 } } },
        { "${foo} x ${message}", { { "${message}", " x ", 0 } } },
        { "", {} },
        { "no placeholders", {} },
    };
    for (const Case& c : cases) {
        std::vector<P> got;
        const LogLayout layout(c.format);
        for (const LogLayout::Pattern& p : layout.patterns()) {
            got.emplace_back(std::string(p.placeholder), p.beforeStr, p.minWidth);
        }
        EXPECT_EQ(got, c.patterns) << c.format;
    }
}

TEST(Log_Layout, ConsoleAndFileLinesAreByteExact)
{
    const LogLayout console(Logger::DefaultConsoleLayout);
    const LogLayout file(Logger::DefaultFileLayout);

    const LogMsg warn = fixedMsg(TypeWarn, "Short::tag", "disk almost full");
    EXPECT_EQ(console.output(warn), "07:08:09.004 | WARN  | main_thread     | Short::tag      | disk almost full");
    EXPECT_EQ(
        file.output(warn), "2024-03-05T07:08:09.004 | WARN  | main_thread     | Short::tag      | disk almost full");

    // Values longer than their width are written whole.
    const LogMsg error = fixedMsg(TypeError, "GlobalModule::onPreInit", "x");
    EXPECT_EQ(console.output(error), "07:08:09.004 | ERROR | main_thread     | GlobalModule::onPreInit | x");

    // Text after the last placeholder is not written; a leading literal is.
    EXPECT_EQ(LogLayout(">> ${type} ${message} <<").output(warn), ">> WARN disk almost full");
    EXPECT_EQ(LogLayout("").output(warn), "");
}

TEST(Log_Layout, DateAndTimeTexts)
{
    const LogLayout layout("${datetime}");
    struct Case
    {
        DateTime dt;
        std::string text;
    };
    const std::vector<Case> cases = {
        { { { 1, 1, 2025 }, { 0, 0, 0, 0 } }, "2025-01-01T00:00:00.000" },
        { { { 31, 12, 1999 }, { 999, 59, 59, 23 } }, "1999-12-31T23:59:59.999" },
        { { { 9, 10, 2024 }, { 45, 9, 10, 9 } }, "2024-10-09T09:10:09.045" },
        { { { 0, 0, 0 }, { 0, 0, 0, 0 } }, "0-00-00T00:00:00.000" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.formatDateTime(c.dt), c.text);
    }
}

TEST(Log_Layout, ThreadColumn)
{
    const LogLayout layout("${thread}");
    LogMsg msg = fixedMsg(TypeInfo, "t", "m");
    EXPECT_EQ(layout.output(msg), "main_thread");

    std::thread::id otherId;
    std::string fromOther;
    std::thread([&] {
        otherId = std::this_thread::get_id();
        fromOther = layout.formatThread(otherId);
    }).join();
    EXPECT_EQ(fromOther, threadIdText(otherId));
    EXPECT_NE(fromOther.find_first_not_of("0123456789"), 0u);
    EXPECT_EQ(fromOther.find_first_not_of("0123456789"), std::string::npos);

    EXPECT_EQ(layout.formatThread(std::thread::id()), "thread::id of a non-executing thread");

    // A copy made elsewhere keeps the original's main thread.
    std::string copyMain;
    std::thread([&] { copyMain = LogLayout(layout).formatThread(msg.thread); }).join();
    EXPECT_EQ(copyMain, "main_thread");
}

TEST(Log_Layout, ThreadNameProviderIsSharedByCopies)
{
    struct Names : ThreadNameProvider
    {
        std::string name = "audio";
        const std::string& threadName(const std::thread::id&) const override { return name; }
    };

    LogLayout layout("${thread|8}|");
    auto names = std::make_shared<Names>();
    layout.setThreadNameProvider(names);
    const LogLayout copy = layout;

    LogMsg msg = fixedMsg(TypeInfo, "t", "m");
    EXPECT_EQ(copy.output(msg), "audio   ");
    names->name = "worker";
    EXPECT_EQ(copy.output(msg), "worker  ");
    EXPECT_EQ(copy.threadNameProvider(), names);
}

// Destinations append the line into a buffer of their own; it must be the text of output() in every case.
TEST(Log_Layout, AppendedLineIsTheOutputText)
{
    struct Names : ThreadNameProvider
    {
        std::string name = "audio";
        const std::string& threadName(const std::thread::id&) const override { return name; }
    };

    LogMsg main = fixedMsg(TypeWarn, "GlobalModule::onPreInit", "disk almost full");
    LogMsg other = fixedMsg(TypeError, "t", std::string(300, 'm'));
    std::thread([&] { other.thread = std::this_thread::get_id(); }).join();
    LogMsg noThread = fixedMsg(TypeDebug, "", "");
    noThread.thread = std::thread::id();
    noThread.datetime = { { 0, 0, 0 }, { 0, 0, 0, 0 } };
    LogMsg oddTime = fixedMsg(TypeInfo, "x", "y");
    oddTime.datetime = { { 31, 12, 12345 }, { 1000, 60, 99, 123 } };

    LogLayout named("${thread|8}|${message}");
    named.setThreadNameProvider(std::make_shared<Names>());
    const std::vector<LogLayout> layouts = { LogLayout(Logger::DefaultConsoleLayout),
        LogLayout(Logger::DefaultFileLayout), LogLayout(">> ${type|3|8}:${tag|-4} ${message} <<"),
        LogLayout("${datetime|30}${time|14}${thread|40}"), LogLayout(""), named };
    for (const LogLayout& layout : layouts) {
        for (const LogMsg* msg : { &main, &other, &noThread, &oddTime }) {
            std::string appended = "kept|";
            layout.appendOutput(*msg, appended);
            EXPECT_EQ(appended, "kept|" + layout.output(*msg)) << layout.format();
        }
    }
    EXPECT_EQ(layouts[1].output(oddTime).substr(0, 26), "12345-12-31T123:99:60.1000");
}

// A layout that overrides its steps keeps them, also where a destination asks for the line.
TEST(Log_Layout, OverriddenStepsAreUsed)
{
    struct Upper : LogLayout
    {
        using LogLayout::LogLayout;
        std::string formatPattern(const LogMsg& msg, const Pattern& p) const override
        {
            std::string value = LogLayout::formatPattern(msg, p);
            for (char& c : value) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            return value;
        }
    };
    struct Fixed : LogLayout
    {
        using LogLayout::LogLayout;
        std::string output(const LogMsg&) const override { return "fixed"; }
    };

    const LogMsg msg = fixedMsg(TypeInfo, "tag", "quiet");
    const Upper upper("${tag}: ${message}");
    std::string line;
    upper.appendOutput(msg, line);
    EXPECT_EQ(line, "TAG: QUIET");
    EXPECT_EQ(upper.output(msg), "TAG: QUIET");

    line.clear();
    Fixed("${message}").appendOutput(msg, line);
    EXPECT_EQ(line, "fixed");
}
