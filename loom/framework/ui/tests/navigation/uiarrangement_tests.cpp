#include <gtest/gtest.h>

#include <map>

#include "brio/modularity/ioc.h"

#include "framework/global/tests/memlog.h"
#include "framework/ui/internal/uiarrangement.h"

using namespace loom;
using namespace loom::ui;

namespace {
// Workspaces held in memory: one map of data keys to bytes per workspace name.
class Workspaces : public workspace::IWorkspacesDataProvider
{
public:
    RetVal<QByteArray> rawData(workspace::DataKey key) const override
    {
        RetVal<QByteArray> r;
        const auto ws = data.find(current);
        if (ws == data.end()) {
            r.ret = Ret(Ret::Code::UnknownError);
            return r;
        }
        const auto it = ws->second.find(key);
        r.ret = Ret(Ret::Code::Ok);
        r.val = it == ws->second.end() ? QByteArray() : it->second;
        return r;
    }
    Ret setRawData(workspace::DataKey key, const QByteArray& bytes) override
    {
        data[current][key] = bytes;
        ++writes;
        return Ret(Ret::Code::Ok);
    }
    brio::async::Notification workspaceChanged() const override { return changed; }

    void switchTo(const std::string& name)
    {
        current = name;
        changed.send();
    }

    std::string current = "default";
    std::map<std::string, std::map<std::string, QByteArray>> data;
    brio::async::Notification changed;
    int writes = 0;
};

class UiArrangementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 103;
        workspaces = std::make_shared<Workspaces>();
        brio::modularity::contextIoc(ctx)->registerService<workspace::IWorkspacesDataProvider>("test", workspaces);
        workspaces->data["default"] = {};
        arrangement = std::make_unique<UiArrangement>(ctx);
    }
    void TearDown() override
    {
        arrangement.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    int follow(brio::async::Notification n)
    {
        counters.push_back(std::make_unique<int>(0));
        int* c = counters.back().get();
        n.onReceive(&receiver, [c]() { ++*c; });
        return int(counters.size()) - 1;
    }
    int count(int i) const { return *counters[i]; }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<Workspaces> workspaces;
    std::unique_ptr<UiArrangement> arrangement;
    brio::async::Asyncable receiver;
    std::vector<std::unique_ptr<int>> counters;
};

ToolConfig items(std::initializer_list<std::pair<const char*, bool>> list)
{
    ToolConfig c;
    for (auto [a, s] : list) {
        c.items.push_back(ToolConfig::Item { a, s });
    }
    return c;
}
} // namespace

TEST_F(UiArrangementTest, StoredToolConfigsReadBackWithSeparatorRunsCollapsed)
{
    struct Case
    {
        const char* name;
        const char* json; // the stored "ui_toolconfigs" document
        ToolConfig expected;
    };
    const std::vector<Case> cases = {
        { "separator runs",
            R"({"t":{"items":[{"action":""},{"action":""},{"action":"a"},{"action":""},{"action":""},{"action":"b"}]}})",
            items({ { "", true }, { "a", true }, { "", true }, { "b", true } }) },
        { "show values",
            R"({"t":{"items":[{"action":"a","show":0},{"action":"b","show":true},{"action":"c"},{"action":"d","show":1}]}})",
            items({ { "a", false }, { "b", true }, { "c", true }, { "d", true } }) },
        { "unknown tool", R"({"other":{"items":[{"action":"a"}]}})", ToolConfig() },
        { "not an object", R"([1,2,3])", ToolConfig() },
        { "not JSON", "{{{", ToolConfig() },
        { "tool not an object", R"({"t":"a,b"})", ToolConfig() },
        { "items not an array", R"({"t":{"items":{"action":"a"}}})", ToolConfig() },
        { "items of other shapes", R"({"t":{"items":[7,"x",{"action":3},{"show":0}]}})", items({ { "", true } }) },
    };
    for (const Case& c : cases) {
        workspaces->data["default"]["ui_toolconfigs"] = c.json;
        UiArrangement a(ctx);
        a.load();
        EXPECT_EQ(a.toolConfig("t"), c.expected) << c.name;
    }
}

TEST_F(UiArrangementTest, ValuesStatesAndToolConfigsRoundTripThroughTheWorkspace)
{
    arrangement->load();
    const int followed = follow(arrangement->valueChanged("k"));
    arrangement->setValue("unfollowed", "x");
    arrangement->setValue("k", "1");
    arrangement->setValue("k", "1"); // unchanged values still write and notify
    EXPECT_EQ(count(followed), 2);
    EXPECT_EQ(workspaces->writes, 3);

    const QByteArray state = QString::fromUtf8("geometry é").toLocal8Bit();
    arrangement->setState("window", state);
    const ToolConfig config = items({ { "play", true }, { "", true }, { "stop", false } });
    arrangement->setToolConfig("playback", config);

    UiArrangement reread(ctx);
    reread.load();
    EXPECT_EQ(reread.value("k"), "1");
    EXPECT_EQ(reread.state("window"), state);
    EXPECT_EQ(reread.toolConfig("playback"), config);
    EXPECT_TRUE(reread.value("missing").isEmpty());
    EXPECT_TRUE(workspaces->data["default"]["ui_toolconfigs"].contains("\"show\": 0"));
}

TEST_F(UiArrangementTest, WorkspaceSwitchNotifiesOnlyChangedKeys)
{
    MemLog log(brio::logger::Debug);
    workspaces->data["default"]["ui_states"] = R"({"window":"a","dock":"d"})";
    workspaces->data["other"]["ui_states"] = R"({"window":"b","dock":"d"})";
    arrangement->load();
    const int window = follow(arrangement->stateChanged("window"));
    const int dock = follow(arrangement->stateChanged("dock"));

    workspaces->switchTo("other");
    EXPECT_EQ(count(window), 1);
    EXPECT_EQ(count(dock), 0);
    EXPECT_EQ(arrangement->state("window"), "b");

    // No current workspace: everything reads empty and nothing is notified.
    workspaces->switchTo("none");
    EXPECT_EQ(count(window), 1);
    EXPECT_TRUE(arrangement->state("window").isEmpty());
    EXPECT_TRUE(log.contains("no data: ui_states"));

    // Data of a wrong shape empties the object: followed keys that had values are notified.
    workspaces->switchTo("other");
    workspaces->data["broken"]["ui_states"] = R"(["window","b"])";
    workspaces->switchTo("broken");
    EXPECT_EQ(count(window), 3);
    EXPECT_EQ(count(dock), 2);
}

TEST(UiArrangementWithoutProvider, LoadsNothingAndStaysUsable)
{
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 104;
    MemLog log;
    UiArrangement a(ctx);
    a.load();
    a.setValue("k", "v"); // nowhere to write: logged, kept in memory
    EXPECT_EQ(a.value("k"), "v");
    EXPECT_TRUE(a.toolConfig("t").items.empty());
    brio::modularity::removeContextIoc(ctx);
}
