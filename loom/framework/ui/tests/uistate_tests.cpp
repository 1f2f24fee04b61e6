#include <map>

#include <QTest>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"
#include "brio/async/threadqueuepool.h"

#include "framework/ui/internal/uistate.h"
#include "framework/workspace/iworkspacesdataprovider.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
// A workspace held in memory: what the UI state stores, and how often.
class Workspace : public workspace::IWorkspacesDataProvider
{
public:
    RetVal<QByteArray> rawData(workspace::DataKey key) const override
    {
        return RetVal<QByteArray>::make_ok(data[key]);
    }
    Ret setRawData(workspace::DataKey key, const QByteArray& bytes) override
    {
        data[key] = bytes;
        ++writes[key];
        return make_ok();
    }
    brio::async::Notification workspaceChanged() const override { return changed; }

    mutable std::map<std::string, QByteArray> data;
    std::map<std::string, int> writes;
    brio::async::Notification changed;
};

struct UiStateFixture
{
    explicit UiStateFixture(uint16_t id)
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = id;
        brio::modularity::contextIoc(ctx)->registerService<workspace::IWorkspacesDataProvider>("workspace", workspace);
        state = std::make_unique<UiState>(ctx);
        state->init();
    }
    ~UiStateFixture()
    {
        state.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<Workspace> workspace = std::make_shared<Workspace>();
    std::unique_ptr<UiState> state;
};

ToolConfig config(std::initializer_list<std::pair<const char*, bool>> items)
{
    ToolConfig c;
    for (const auto& [action, show] : items) {
        c.items.push_back({ action, show });
    }
    return c;
}

std::string text(const ToolConfig& c)
{
    std::string out;
    for (const ToolConfig::Item& i : c.items) {
        out += (i.action.empty() ? std::string("|") : i.action) + (i.show ? "" : "-") + " ";
    }
    return out;
}
} // namespace

TEST(UiStateTest, StoredToolbarsAreMergedWithTheDefaults)
{
    struct Case
    {
        const char* label;
        ToolConfig stored;
        ToolConfig defaults;
        std::string merged;
        bool saved;
    };
    const Case cases[] = {
        { "hidden stays hidden, obsolete goes", config({ { "a", true }, { "b", false }, { "old", true } }),
            config({ { "a", true }, { "b", true } }), "a b- ", true },
        { "new after its stored neighbour", config({ { "a", true }, { "c", true } }),
            config({ { "a", true }, { "b", true }, { "c", true } }), "a b c ", true },
        { "new last default is appended", config({ { "a", true }, { "", true }, { "x", true } }),
            config({ { "x", true }, { "a", true }, { "b", true } }), "a | x b ", true },
        { "new first default goes in front", config({ { "a", true } }), config({ { "n", true }, { "a", true } }),
            "n a ", true },
        { "new before a separator is appended", config({ { "c", true }, { "a", true } }),
            config({ { "a", false }, { "", true }, { "b", true }, { "", true }, { "c", true } }), "c a b ", true },
        { "new before its stored follower", config({ { "c", true }, { "a", true } }),
            config({ { "", true }, { "b", true }, { "c", true }, { "a", true } }), "b c a ", true },
        { "nothing to change", config({ { "b", true }, { "", true }, { "a", false } }),
            config({ { "a", true }, { "", true }, { "b", true } }), "b | a- ", false },
    };
    uint16_t id = 80;
    for (const Case& c : cases) {
        UiStateFixture fixture(++id);
        fixture.state->setToolConfig("playback", c.stored);
        const int writesBefore = fixture.workspace->writes["ui_toolconfigs"];

        const ToolConfig merged = fixture.state->toolConfig("playback", c.defaults);
        EXPECT_EQ(text(merged), c.merged) << c.label;
        // The merged layout is saved after the answer, not during it.
        EXPECT_EQ(fixture.workspace->writes["ui_toolconfigs"], writesBefore) << c.label;
        brio::async::threadQueuePool().drainCurrent();
        EXPECT_EQ(fixture.workspace->writes["ui_toolconfigs"] > writesBefore, c.saved) << c.label;
        if (c.saved) {
            EXPECT_EQ(text(fixture.state->toolConfig("playback", c.defaults)), c.merged) << c.label;
        }
    }
}

TEST(UiStateTest, NothingStoredGivesTheDefaultsAndStoresNothing)
{
    UiStateFixture fixture(90);
    const ToolConfig defaults = config({ { "a", true }, { "", true }, { "b", false } });
    EXPECT_EQ(fixture.state->toolConfig("project", defaults), defaults);
    brio::async::threadQueuePool().drainCurrent();
    EXPECT_EQ(fixture.workspace->writes["ui_toolconfigs"], 0);
}

TEST(UiStateTest, VisibilityAndGeometry)
{
    UiStateFixture fixture(91);
    struct Case
    {
        const char* stored;
        bool def;
        bool expected;
    };
    const Case cases[] = { { "0", true, false }, { "2", false, true }, { "1", false, true }, { "abc", true, true },
        { "abc", false, false }, { "", true, true } };
    for (const Case& c : cases) {
        fixture.state->setValue("panel", c.stored);
        EXPECT_EQ(fixture.state->isVisible("panel", c.def), c.expected) << c.stored << " " << c.def;
    }
    fixture.state->setIsVisible("panel", false);
    EXPECT_EQ(fixture.state->value("panel"), "0");

    struct Counter : public brio::async::Asyncable
    {
        int count = 0;
    } counter;
    fixture.state->windowGeometryChanged().onReceive(&counter, [&counter]() { ++counter.count; });
    fixture.state->setWindowGeometry("geometry bytes");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(fixture.state->windowGeometry(), "geometry bytes");
    EXPECT_EQ(fixture.state->uiItemState("window").first, "geometry bytes");
}
