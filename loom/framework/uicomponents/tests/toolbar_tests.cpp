#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlContext>
#include <QSignalSpy>

#include "framework/actions/actionable.h"
#include "framework/uicomponents/qml/Loom/UiComponents/abstracttoolbarmodel.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
class TestToolBarModel : public AbstractToolBarModel
{
public:
    using AbstractToolBarModel::makeItem;
    using AbstractToolBarModel::makeMenuItem;
    using AbstractToolBarModel::makeSeparator;
    using AbstractToolBarModel::setItems;
};

class ToolBarTest : public uicomponentstest::UiComponentsFixture, public actions::Actionable
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        for (const char* code : { "play", "stop", "record", "loop" }) {
            module->add(code, "any");
        }
        registerActions();
        model = std::make_unique<TestToolBarModel>();
        QQmlEngine::setContextForObject(model.get(), engine->qmlEngine()->rootContext());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        UiComponentsFixture::TearDown();
    }

    std::vector<int> types() const
    {
        std::vector<int> result;
        for (const ToolBarItem* item : model->items()) {
            result.push_back(item->type());
        }
        return result;
    }

    std::unique_ptr<TestToolBarModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};
} // namespace

TEST(ToolBarItemTest, DefaultsAndSignals)
{
    ToolBarItem item;
    EXPECT_TRUE(item.isTransparent());
    EXPECT_FALSE(item.showTitle());
    EXPECT_EQ(item.type(), ToolBarItemType::ACTION);
    EXPECT_FALSE(item.enabled());

    ToolBarItem separator(ui::UiAction("sep", ui::UiCtxAny, "any"), ToolBarItemType::SEPARATOR);
    EXPECT_EQ(separator.id(), "sep");
    EXPECT_EQ(separator.type(), 1);

    QSignalSpy type(&separator, &ToolBarItem::typeChanged);
    QSignalSpy menu(&separator, &ToolBarItem::menuItemsChanged);
    separator.setType(ToolBarItemType::SEPARATOR);
    EXPECT_EQ(type.count(), 0);
    MenuItem a, b;
    separator.setMenuItems({ &a, &b });
    separator.setMenuItems({ &a, &b });
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(1).toString(), "sep");
}

TEST_F(ToolBarTest, SeparatorRunsCollapseAndHandedBackRowsSurvive)
{
    struct Case
    {
        const char* name;
        std::vector<int> given;
        std::vector<int> kept;
    };
    const int A = ToolBarItemType::ACTION;
    const int S = ToolBarItemType::SEPARATOR;
    const Case cases[] = {
        { "a run in the middle", { A, S, S, S, A }, { A, S, A } },
        { "at both ends", { S, A, S }, { S, A, S } },
        { "nothing", {}, {} },
    };
    for (const Case& c : cases) {
        QList<ToolBarItem*> items;
        for (int t : c.given) {
            items << (t == S ? model->makeSeparator() : model->makeItem("play"));
        }
        QSignalSpy changed(model.get(), &AbstractToolBarModel::itemsChanged);
        model->setItems(items);
        EXPECT_EQ(types(), c.kept) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
    }

    // Rows that leave are deleted; a row handed back is kept, not deleted first.
    ToolBarItem* play = model->makeItem("play");
    ToolBarItem* stop = model->makeItem("stop");
    model->setItems({ play, stop });
    QPointer<ToolBarItem> playGuard(play);
    QPointer<ToolBarItem> stopGuard(stop);
    model->setItems({ play, nullptr });
    EXPECT_TRUE(playGuard);
    EXPECT_FALSE(stopGuard);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0).code(), "play");
    EXPECT_FALSE(model->item(1).isValid());
}

TEST_F(ToolBarTest, MenusStatesShortcutsAndDispatch)
{
    apptest::LogCapture log;
    EXPECT_EQ(model->makeItem("unknown"), nullptr);
    ToolBarItem* loopMenu = model->makeMenuItem(TranslatableString(nullptr, String("Loop")), { "loop", "unknown", "record" },
        "loop-menu", true);
    EXPECT_TRUE(log.contains("not found action: unknown"));
    ASSERT_EQ(loopMenu->menuItems().size(), 2);
    EXPECT_TRUE(loopMenu->enabled());
    EXPECT_FALSE(loopMenu->checked());

    ToolBarItem* play = model->makeItem("play");
    play->setArgs(actions::ActionData::make_arg(3));
    model->setItems({ play, model->makeSeparator(), loopMenu });
    model->load();
    model->load();

    shortcuts::Shortcut space;
    space.action = "play";
    space.sequences = { "Space" };
    shortcuts::Shortcut r;
    r.action = "record";
    r.sequences = { "R" };
    ASSERT_TRUE(reg->setShortcuts({ space, r }));
    brio::async::threadQueuePool().drainCurrent();
    EXPECT_EQ(play->shortcutsText(), "Space");
    EXPECT_EQ(loopMenu->menuItems().at(1)->portableShortcuts(), "R");

    // Only rows follow the register; one refresh per change however often load ran.
    QSignalSpy playState(play, &ToolBarItem::stateChanged);
    MenuItem* loopEntry = loopMenu->menuItems().at(0);
    module->setEnabled("play", false);
    module->setEnabled("loop", false);
    brio::async::threadQueuePool().drainCurrent();
    EXPECT_EQ(playState.count(), 1);
    EXPECT_FALSE(play->enabled());
    EXPECT_TRUE(loopEntry->enabled());

    std::vector<std::string> received;
    for (const char* code : { "play", "record" }) {
        dispatcher->reg(this, code, [&received](const actions::ActionCode& c, const actions::ActionData& d) {
            received.push_back(c + ":" + std::to_string(d.arg<int>(0)));
        });
    }
    play->activate();
    loopMenu->handleMenuItem("record");
    loopMenu->handleMenuItem("not-in-menu");
    EXPECT_EQ(received, (std::vector<std::string> { "play:3", "record:0" }));

    EXPECT_EQ(model->findItemPtr(actions::ActionCode("stop")), nullptr);
    EXPECT_FALSE(model->findItem(actions::ActionCode("stop")).isValid());
    EXPECT_EQ(model->itemIndex("loop-menu"), 2);
}

TEST_F(ToolBarTest, CompactModeHidesTheTitlesOfCurrentRows)
{
    ToolBarItem* play = model->makeItem("play");
    play->setShowTitle(true);
    model->setItems({ play });
    QSignalSpy compact(model.get(), &AbstractToolBarModel::isCompactModeChanged);
    model->setIsCompactMode(true);
    model->setIsCompactMode(true);
    EXPECT_EQ(compact.count(), 1);
    EXPECT_FALSE(play->showTitle());

    ToolBarItem* stop = model->makeItem("stop");
    stop->setShowTitle(true);
    model->setItems({ play, stop });
    EXPECT_TRUE(stop->showTitle());
}

TEST_F(ToolBarTest, QmlSeesTheTypesAndAnEmptyModel)
{
    QString error;
    QObject* root = create("AbstractToolBarModel { property int separator: ToolBarItemType.SEPARATOR\n"
                           "  property var first: get(0).item }",
        &error);
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_EQ(root->property("separator").toInt(), 1);
    EXPECT_FALSE(root->property("first").isValid() && !root->property("first").isNull());
    EXPECT_FALSE(create("ToolBarItemType {}"));
}
