#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include "framework/interactive/internal/interactive.h"
#include "framework/uicomponents/qml/Loom/UiComponents/menuview.h"
#include "framework/uicomponents/qml/Loom/UiComponents/platformseams.h"
#include "framework/uicomponents/qml/Loom/UiComponents/popupview.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
// A parent window at (0, 0) with a button, the real interactive service of the window, and popups whose
// parent is the button.
class PopupViewTest : public uicomponentstest::UiComponentsFixture
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        interactiveService = std::make_shared<interactive::Interactive>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<IInteractive>("test", interactiveService);

        parentView = std::make_unique<QQuickView>(engine->qmlEngine(), nullptr);
        QObject* content = create("Item { width: 400; height: 300\n"
                                  "  Item { objectName: 'button'; x: 10; y: 10; width: 50; height: 20 } }");
        ASSERT_TRUE(content);
        objects.back().release();
        parentView->setContent(QUrl(), nullptr, content);
        parentView->setGeometry(0, 0, 400, 300);
        parentView->show();
        button = parentView->rootObject()->findChild<QQuickItem*>("button");
        ASSERT_TRUE(button);
    }

    void TearDown() override
    {
        platform::setCursorPosOverride({});
        objects.clear();
        parentView.reset();
        interactiveService.reset();
        UiComponentsFixture::TearDown();
    }

    template<typename View>
    View* popup(const QByteArray& type, const QByteArray& properties = {})
    {
        QString error;
        QObject* object = create(type + " { " + properties
                + " contentItem: Rectangle { implicitWidth: 200; implicitHeight: 100; width: 200; height: 100 } }",
            &error);
        EXPECT_TRUE(object) << error.toStdString();
        auto* view = qobject_cast<View*>(object);
        if (view) {
            objects.back().release();
            view->setParentItem(button);
        }
        return view;
    }

    void pressAt(QWindow* window, const QPoint& local)
    {
        QTest::mousePress(window, Qt::LeftButton, {}, local);
        QTest::mouseRelease(window, Qt::LeftButton, {}, local);
    }

    std::shared_ptr<interactive::Interactive> interactiveService;
    std::unique_ptr<QQuickView> parentView;
    QQuickItem* button = nullptr;
};
} // namespace

TEST_F(PopupViewTest, OpensBelowItsParentWithTheArrowAtItsCentre)
{
    auto* view = popup<PopupView>("PopupView", "y: 20;");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), "PopupView");
    EXPECT_TRUE(view->showArrow());
    EXPECT_EQ(view->padding(), 12);
    view->open();
    ASSERT_TRUE(view->isOpened());
    EXPECT_EQ(view->popupPosition(), PopupPosition::Bottom);
    const QPoint buttonPos = button->mapToGlobal(QPointF(0, 0)).toPoint();
    EXPECT_EQ(view->window()->position(), buttonPos + QPoint(0, 20));
    EXPECT_EQ(view->window()->transientParent(), parentView.get());
    EXPECT_EQ(view->arrowX(), 25);
    EXPECT_TRUE(view->window()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(view->window()->flags().testFlag(Qt::Tool));

    // A change within fuzzy equality neither signals nor moves the window.
    QSignalSpy x(view, &PopupView::xChanged);
    view->setX(5);
    view->setX(5 + 1e-13);
    EXPECT_EQ(x.count(), 1);
    EXPECT_EQ(view->window()->position(), buttonPos + QPoint(5, 20));

    // It follows its parent window, and only that one.
    QQuickView other;
    other.setGeometry(500, 0, 50, 50);
    other.show();
    other.setPosition(520, 0);
    EXPECT_EQ(view->window()->position(), buttonPos + QPoint(5, 20));
    parentView->setPosition(100, 40);
    QTRY_COMPARE(view->window()->position(), button->mapToGlobal(QPointF(0, 0)).toPoint() + QPoint(5, 20));
}

TEST_F(PopupViewTest, PressesOutsideCloseWithForce)
{
    auto* view = popup<PopupView>("PopupView", "y: 20;");
    ASSERT_TRUE(view);
    QSignalSpy closed(view, &WindowView::closed);
    view->open();
    ASSERT_TRUE(view->isOpened());

    // On the popup, on its parent button: it stays.
    pressAt(view->window(), QPoint(20, 20));
    pressAt(parentView.get(), QPoint(20, 15));
    EXPECT_TRUE(view->isOpened());

    // A visible transient child of the popup (a submenu) counts as inside; showing it takes the focus from
    // the popup while the cursor is over it.
    platform::setCursorPosOverride([]() { return QPoint(610, 410); });
    QQuickView submenu;
    submenu.setTransientParent(view->window());
    submenu.setGeometry(600, 400, 100, 100);
    submenu.show();
    pressAt(&submenu, QPoint(10, 10));
    EXPECT_TRUE(view->isOpened());

    pressAt(parentView.get(), QPoint(300, 250));
    EXPECT_FALSE(view->isOpened());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());
}

TEST_F(PopupViewTest, NoAutoCloseKeepsTheWindowOpen)
{
    auto* view = popup<PopupView>("PopupView", "closePolicies: PopupView.NoAutoClose;");
    ASSERT_TRUE(view);
    view->open();
    pressAt(parentView.get(), QPoint(300, 250));
    EXPECT_TRUE(view->isOpened());
    // Nobody but the popup closes its window now.
    view->window()->close();
    EXPECT_TRUE(view->isOpened());
    view->close(false);
    EXPECT_FALSE(view->isOpened());

    // Presses outside close after the policy changes.
    view->setClosePolicies(PopupView::ClosePolicy::CloseOnPressOutsideParent);
    view->open();
    ASSERT_TRUE(view->isOpened());
    pressAt(parentView.get(), QPoint(300, 250));
    EXPECT_FALSE(view->isOpened());
}

TEST_F(PopupViewTest, ClosesWhenTheWorldAroundChanges)
{
    auto* view = popup<PopupView>("PopupView");
    ASSERT_TRUE(view);

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool closes;
    };
    const Case cases[] = {
        { "a dialog starts opening", [&]() { interactiveService->open(UriQuery(std::string("loom://nothing/here"))); },
            true },
        { "the application goes inactive",
            [&]() {
                QMetaObject::invokeMethod(view->closeController(), "onApplicationStateChanged",
                    Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
            },
            true },
        { "focus leaves with the cursor over the parent",
            [&]() {
                platform::setCursorPosOverride([]() { return QPoint(20, 15); });
                QFocusEvent out(QEvent::FocusOut);
                QCoreApplication::sendEvent(view->window(), &out);
            },
            false },
        { "focus leaves with the cursor outside",
            [&]() {
                platform::setCursorPosOverride([]() { return QPoint(350, 280); });
                QFocusEvent out(QEvent::FocusOut);
                QCoreApplication::sendEvent(view->window(), &out);
            },
            true },
        { "the parent turns visible", [&]() { button->setVisible(true); }, false },
        { "the parent hides", [&]() { button->setVisible(false); }, true },
        { "the parent window closes", [&]() { parentView->close(); }, true },
    };
    for (const Case& c : cases) {
        button->setVisible(true);
        parentView->show();
        view->open();
        ASSERT_TRUE(view->isOpened()) << c.name;
        c.change();
        EXPECT_EQ(!view->isOpened(), c.closes) << c.name;
        view->close(false);
    }
}

TEST_F(PopupViewTest, ParentItemGoingFirstClosesWithoutDanglingPointers)
{
    auto* view = popup<PopupView>("PopupView");
    ASSERT_TRUE(view);
    QPointer<PopupView> guard(view);
    auto* holder = new QQuickItem(parentView->contentItem());
    view->setParentItem(holder);
    view->open();
    ASSERT_TRUE(view->isOpened());
    // The view is the holder's child and goes with it; the controller must not touch it afterwards.
    delete holder;
    EXPECT_FALSE(guard);
    pressAt(parentView.get(), QPoint(300, 250));
}

TEST_F(PopupViewTest, MenuViewRepositionsOnceFromTheEventLoop)
{
    auto* menu = popup<MenuView>("MenuView", "y: 20; desiredWidth: 200; desiredHeight: 100;");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "MenuView");
    EXPECT_FALSE(menu->showArrow());
    EXPECT_EQ(menu->padding(), 8);
    EXPECT_TRUE(menu->contentItem()->objectName().endsWith("_MenuViewContent"));

    apptest::LogCapture log;
    menu->setIsSearching(true);
    EXPECT_FALSE(menu->isSearching());
    EXPECT_TRUE(log.contains("m_isSearchable || !searching"));

    menu->open();
    ASSERT_TRUE(menu->isOpened());
    const QPoint buttonPos = button->mapToGlobal(QPointF(0, 0)).toPoint();
    EXPECT_EQ(menu->window()->position(), buttonPos + QPoint(-8, 20));
    EXPECT_EQ(menu->popupPosition(), PopupPosition::Bottom);

    QSignalSpy height(menu, &MenuView::desiredHeightChanged);
    menu->setDesiredHeight(150);
    menu->setDesiredHeight(150);
    EXPECT_EQ(height.count(), 1);
    // Nothing moves until the event loop runs the posted call.
    EXPECT_EQ(menu->contentHeight(), 100);
    QTRY_COMPARE(menu->contentHeight(), 150);

    // A menu that goes before its posted call runs drops it.
    menu->setDesiredWidth(300);
    delete menu;
    QTest::qWait(20);
}
