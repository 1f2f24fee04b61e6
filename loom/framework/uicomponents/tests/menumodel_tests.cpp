#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlContext>
#include <QSignalSpy>

#include "framework/actions/actionable.h"
#include "framework/rcommand/commandable.h"
#include "framework/uicomponents/qml/Loom/UiComponents/abstractmenumodel.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
// A menu as derived models build one: "undo" at the top and again two levels down, a query entry, a
// separator and the null entry of an unknown code.
class TestMenuModel : public AbstractMenuModel
{
public:
    using AbstractMenuModel::dispatch;
    using AbstractMenuModel::makeMenuItem;
    using AbstractMenuModel::setItems;

    void load() override
    {
        AbstractMenuModel::load();
        MenuItem* deep = makeMenuItem("deep");
        MenuItem* inner = makeMenu(TranslatableString(nullptr, String("Inner")), { makeMenuItem("undo"), deep }, "inner");
        MenuItem* edit = makeMenu(TranslatableString(nullptr, String("&Edit")),
            { makeMenuItem("action://trackedit/cut"), inner }, "edit");
        MenuItem* outer = makeMenu(TranslatableString(nullptr, String("Outer")), { edit }, "outer");
        setItems({ makeMenuItem("undo", TranslatableString(nullptr, String("Undo it"))), makeSeparator(),
            makeMenuItem("unknown-code"), outer });
    }
};

class MenuModelTest : public uicomponentstest::UiComponentsFixture, public actions::Actionable, public rcommand::Commandable
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        for (const char* code : { "undo", "deep", "action://trackedit/cut", "plain" }) {
            module->add(code, "any");
        }
        registerActions();
        model = std::make_unique<TestMenuModel>();
        QQmlEngine::setContextForObject(model.get(), engine->qmlEngine()->rootContext());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        UiComponentsFixture::TearDown();
    }

    std::unique_ptr<TestMenuModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};
} // namespace

TEST_F(MenuModelTest, EmptyModelAnswersWithInvalidValues)
{
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(model->itemsProperty().isEmpty());
    const QVariantMap row = model->get(0);
    ASSERT_TRUE(row.contains("item"));
    EXPECT_FALSE(row.value("item").isValid());
    // Out of range is the shared empty item, never a read past the list.
    EXPECT_FALSE(model->item(0).isValid());
    EXPECT_FALSE(model->item(-3).isValid());
}

TEST_F(MenuModelTest, BuildsTheTreeAndFindsItsItems)
{
    apptest::LogCapture log;
    QSignalSpy items(model.get(), &AbstractMenuModel::itemsChanged);
    model->load();
    EXPECT_EQ(items.count(), 1);
    EXPECT_TRUE(log.contains("not found action: unknown-code"));
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(2, 0), 0).value<MenuItem*>(), nullptr);
    EXPECT_FALSE(model->data(model->index(0, 0), 1).isValid());
    EXPECT_EQ(model->get(0).value("item").value<MenuItem*>()->title(), "Undo it");
    EXPECT_TRUE(model->get(1).value("item").value<MenuItem*>()->title().isEmpty());
    EXPECT_FALSE(model->item(2).isValid());
    EXPECT_FALSE(model->item(4).isValid());

    const MenuItemList undos = model->findItems("undo");
    ASSERT_EQ(undos.size(), 2);
    EXPECT_EQ(undos.at(0), model->items().at(0));
    EXPECT_EQ(&model->findItem(actions::ActionCode("undo")), undos.at(0));
    EXPECT_EQ(model->findItem(QString("deep")).code(), "deep");
    EXPECT_EQ(model->findMenu("inner").id(), "inner");
    EXPECT_EQ(model->itemIndex("deep"), -1);
    EXPECT_EQ(model->itemIndex("outer"), 3);
    MenuItem& missing = model->findItem(actions::ActionCode("nothing"));
    EXPECT_FALSE(missing.isValid());

    // The query entry has its query; a plain code has none.
    EXPECT_TRUE(model->findItem(QString("action://trackedit/cut")).query().isValid());
    EXPECT_FALSE(model->findItem(QString("deep")).query().isValid());

    QSignalSpy data(model.get(), &QAbstractItemModel::dataChanged);
    model->setItem(4, undos.at(1));
    EXPECT_EQ(data.count(), 0);
    QPointer<MenuItem> old = model->items().at(1);
    model->setItem(1, undos.at(1));
    EXPECT_EQ(data.count(), 1);
    // Replaced items stay children of the model.
    model->setItems({});
    EXPECT_TRUE(old);
    EXPECT_EQ(old->parent(), model.get());
}

TEST_F(MenuModelTest, DuplicateCodeIsLoggedAtDebugLevel)
{
    model->load();
    const auto level = brio::logger::loggerInstance()->level();
    brio::logger::loggerInstance()->setLevel(brio::logger::Debug);
    apptest::LogCapture log;
    model->findItem(actions::ActionCode("undo"));
    brio::logger::loggerInstance()->setLevel(level);
    EXPECT_TRUE(log.contains("There is more than one item for undo, will return the first one found"));
}

TEST_F(MenuModelTest, StatesAndShortcutsFollowTheRegisters)
{
    model->load();
    model->load();
    MenuItem* top = model->findItems("undo").at(0);
    MenuItem* nested = model->findItems("undo").at(1);
    MenuItem* deep = &model->findItem(QString("deep"));
    EXPECT_TRUE(top->enabled());
    EXPECT_TRUE(nested->enabled());

    QSignalSpy topState(top, &MenuItem::stateChanged);
    module->setEnabled("undo", false);
    brio::async::threadQueuePool().drainCurrent();
    EXPECT_EQ(topState.count(), 1);
    EXPECT_FALSE(top->enabled());
    EXPECT_FALSE(nested->enabled());
    EXPECT_TRUE(deep->enabled());

    shortcuts::Shortcut undo;
    undo.action = "undo";
    undo.sequences = { "Ctrl+Z" };
    shortcuts::Shortcut deepKeys;
    deepKeys.action = "deep";
    deepKeys.sequences = { "Ctrl+D", "F7" };
    ASSERT_TRUE(reg->setShortcuts({ undo, deepKeys }));
    brio::async::threadQueuePool().drainCurrent();
    EXPECT_EQ(top->portableShortcuts(), "Ctrl+Z");
    EXPECT_EQ(nested->portableShortcuts(), "Ctrl+Z");
    EXPECT_EQ(deep->portableShortcuts(), "Ctrl+D, F7");
}

TEST_F(MenuModelTest, ChosenItemsAreDispatched)
{
    std::vector<std::string> received;
    dispatcher->reg(this, "plain", [&](const actions::ActionCode& c, const actions::ActionData& d) {
        received.push_back(c + ":" + std::to_string(d.arg<int>(0)));
    });
    dispatcher->reg(this, actions::ActionQuery(std::string("action://trackedit/cut")), [&]() { received.push_back("cut"); });
    int commandRuns = 0;
    commands->onRequest(this, rcommand::Command(std::string("command://navigation/next")), [&]() { ++commandRuns; });

    model->load();
    MenuItem* plain = model->makeMenuItem("plain");
    ASSERT_TRUE(plain);
    plain->setArgs(actions::ActionData::make_arg(7));
    model->setItems({ plain, model->findMenu("outer").subitems().isEmpty() ? nullptr : &model->findMenu("outer") });
    model->handleMenuItem("plain");
    model->handleMenuItem("action://trackedit/cut");
    EXPECT_EQ(received, (std::vector<std::string> { "plain:7", "cut" }));

    apptest::LogCapture log;
    model->dispatch("command://navigation/next", actions::ActionData::make_arg(1));
    EXPECT_EQ(commandRuns, 1);
    EXPECT_TRUE(log.contains("args.empty()"));
    // The scheme prefix is case-sensitive: capitals go to the actions dispatcher.
    model->dispatch("COMMAND://navigation/next", {});
    EXPECT_EQ(commandRuns, 1);
    // An unknown id reaches the actions dispatcher with an empty code, and nothing runs.
    model->handleMenuItem("no-such-id");
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(MenuModelTest, WithoutServicesNothingBreaks)
{
    TestMenuModel lonely;
    apptest::LogCapture log;
    lonely.load();
    lonely.handleMenuItem("undo");
    lonely.dispatch("command://x/y", {});
    EXPECT_EQ(lonely.rowCount(), 4);
    EXPECT_TRUE(log.contains("no UI actions register, not found action: undo"));
    EXPECT_TRUE(log.contains("no command dispatcher"));
}

TEST_F(MenuModelTest, QmlCreatesAndReadsAModel)
{
    QObject* root = create("AbstractMenuModel { property int count: length }");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("count").toInt(), 0);
}
