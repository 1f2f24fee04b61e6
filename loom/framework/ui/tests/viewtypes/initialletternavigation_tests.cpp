#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

#include "brio/modularity/ioc.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/qml/Loom/Ui/initialletternavigation.h"
#include "framework/ui/qml/Loom/Ui/navigationcontrol.h"

#include "../uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
// A drop-down list's popup: one control per entry, rows in list order, and the type-ahead over it.
class InitialLetterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 74;
        controller = std::make_shared<NavigationController>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<INavigationController>("ui", controller);
        engine = std::make_unique<UiEngine>(ctx);
        engine->setupRootContext();
    }
    void TearDown() override
    {
        root.reset();
        engine.reset();
        controller.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    void load(const QStringList& entries, int activeRow)
    {
        // One control per entry, written out: delegates of a view have no object parent to find them by.
        QByteArray controls;
        for (int i = 0; i < entries.size(); ++i) {
            controls += QString("  NavigationControl { objectName: 'row%1'; name: 'e%1'; panel: p; row: %1 }\n")
                            .arg(i)
                            .toUtf8();
        }
        QQmlComponent component(engine->qmlAppEngine());
        component.setData("import QtQuick\nimport Loom.Ui 1.0\n"
                          "Item { property var entries: []\n"
                          "  NavigationSection { id: s; name: 'Popup'; order: 0 }\n"
                          "  NavigationPanel { id: p; objectName: 'panel'; name: 'List'; section: s }\n"
                + controls + "  InitialLetterNavigation { objectName: 'typeAhead'; stringList: entries; panel: p } }",
            QUrl("qrc:/test/List.qml"));
        root.reset(component.createWithInitialProperties({ { "entries", entries } }));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        typeAhead = root->findChild<InitialLetterNavigation*>("typeAhead");
        ASSERT_TRUE(typeAhead);
        if (activeRow >= 0) {
            auto* control = root->findChild<NavigationControl*>(QString("row%1").arg(activeRow));
            ASSERT_TRUE(control);
            control->requestActive();
            ASSERT_EQ(controller->activeControl(), control);
        }
    }

    // Sends the key as the window does before it looks for shortcuts; true when it was consumed.
    bool type(int key, const QString& text)
    {
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
        event.ignore();
        return QCoreApplication::sendEvent(root.get(), &event) && event.isAccepted();
    }

    int activeRow() const
    {
        const INavigationControl* control = controller->activeControl();
        return control ? control->index().row : -1;
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<NavigationController> controller;
    std::unique_ptr<UiEngine> engine;
    std::unique_ptr<QObject> root;
    InitialLetterNavigation* typeAhead = nullptr;
};

const QStringList fruit { "Apple", "Banana", "Avocado", "Apricot" };
} // namespace

TEST_F(InitialLetterTest, KeysMoveToMatchingEntries)
{
    struct Key
    {
        int key;
        QString text;
        bool consumed;
        int row;
    };
    struct Case
    {
        const char* what;
        QStringList entries;
        int active;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        { "same letter moves on and wraps", fruit, 0,
            { { Qt::Key_A, "a", true, 2 }, { Qt::Key_A, "a", true, 3 }, { Qt::Key_A, "A", true, 0 } } },
        { "a longer prefix keeps a matching entry", fruit, 0,
            { { Qt::Key_A, "a", true, 2 }, { Qt::Key_P, "P", true, 3 } } },
        { "no match consumes and stays", fruit, 1, { { Qt::Key_Z, "z", true, 1 } } },
        { "space first resets and passes", fruit, 0, { { Qt::Key_Space, " ", false, 0 } } },
        { "space after a letter is searched", { "Apple", "A b", "Ab" }, 0,
            { { Qt::Key_A, "a", true, 1 }, { Qt::Key_Space, " ", true, 1 }, { Qt::Key_B, "b", true, 1 } } },
        { "space without a match passes", fruit, 0, { { Qt::Key_B, "b", true, 1 }, { Qt::Key_Space, " ", false, 1 } } },
        { "navigation keys pass and reset", fruit, 0,
            { { Qt::Key_A, "a", true, 2 }, { Qt::Key_Tab, "\t", false, 2 }, { Qt::Key_Down, "", false, 2 },
                { Qt::Key_P, "p", true, 2 } } },
        { "control characters pass and reset", fruit, 0,
            { { Qt::Key_A, "a", true, 2 }, { Qt::Key_Escape, "\x1b", false, 2 }, { Qt::Key_Delete, "\x7f", false, 2 },
                { Qt::Key_P, "p", true, 2 } } },
        { "accents and case do not matter", { "Banana", "\u00e9clair", "\u00c9tude" }, 0,
            { { Qt::Key_E, "E", true, 1 }, { Qt::Key_E, "e", true, 2 } } },
        { "without an active control the first entry counts", { "Apple", "Avocado" }, -1,
            { { Qt::Key_A, "a", true, 0 } } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.entries, c.active);
        for (const Key& k : c.keys) {
            SCOPED_TRACE(k.text.toStdString());
            EXPECT_EQ(type(k.key, k.text), k.consumed);
            EXPECT_EQ(activeRow(), k.row);
        }
        root.reset();
    }
}

TEST_F(InitialLetterTest, ASecondWithoutTypingStartsANewSearch)
{
    load(fruit, 0);
    typeAhead->setResetDelay(std::chrono::milliseconds(20));
    EXPECT_TRUE(type(Qt::Key_A, "a"));
    EXPECT_EQ(activeRow(), 2);
    QTest::qWait(60);
    // "p" alone begins no entry; "ap" would have found Apricot.
    EXPECT_TRUE(type(Qt::Key_P, "p"));
    EXPECT_EQ(activeRow(), 2);
}

TEST_F(InitialLetterTest, RowsWithoutControlsAndPanelsThatGoAreReportedNotFollowed)
{
    load(fruit, 0);
    QSignalSpy visible(typeAhead, &InitialLetterNavigation::requestVisible);
    typeAhead->setStringList(fruit + QStringList { "Cherry" });
    {
        loom::apptest::LogCapture log;
        EXPECT_TRUE(type(Qt::Key_C, "c"));
        EXPECT_EQ(visible.count(), 1);
        EXPECT_EQ(visible.at(0).at(0).toInt(), 4);
        EXPECT_TRUE(log.contains("Index not found in this panel/section")) << log.content();
    }

    delete root->findChild<NavigationPanel*>("panel");
    EXPECT_EQ(typeAhead->panel(), nullptr);
    type(Qt::Key_Tab, "\t");
    loom::apptest::LogCapture log;
    EXPECT_TRUE(type(Qt::Key_B, "b"));
    EXPECT_TRUE(log.contains("section")) << log.content();
}
