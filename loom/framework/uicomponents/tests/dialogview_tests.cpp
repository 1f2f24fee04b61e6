#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include "framework/ui/internal/windowscontroller.h"
#include "framework/uicomponents/qml/Loom/UiComponents/dialogview.h"
#include "framework/uicomponents/qml/Loom/UiComponents/windowplacement.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
// Without the windows controller: the window context of the first tests.
class BareDialogTest : public uicomponentstest::UiComponentsFixture
{
protected:

    DialogView* dialog(const QByteArray& properties = {})
    {
        QString error;
        QObject* root = create("DialogView { " + properties
                + " contentItem: Rectangle { implicitWidth: 200; implicitHeight: 100; width: 200; height: 100 } }",
            &error);
        EXPECT_TRUE(root) << error.toStdString();
        return qobject_cast<DialogView*>(root);
    }

};

class DialogViewTest : public BareDialogTest
{
protected:
    void SetUp() override
    {
        BareDialogTest::SetUp();
        brio::modularity::contextIoc(ctx)->registerService<ui::IWindowsController>("test", windowsController);
    }

    std::shared_ptr<ui::WindowsController> windowsController = std::make_shared<ui::WindowsController>();
};
} // namespace

TEST(DialogPlacementTest, CentresTheFrameAndKeepsItOnTheScreen)
{
    struct Case
    {
        const char* name;
        QRect anchor;
        QMargins frame;
        QSize content;
        QRect expected;
    };
    const QRect screen(0, 0, 1920, 1040);
    const Case cases[] = {
        { "over the main window", QRect(100, 100, 1000, 800), {}, { 400, 300 }, QRect(400, 350, 400, 300) },
        { "main window hidden", QRect(), {}, { 400, 300 }, QRect(760, 370, 400, 300) },
        { "main window partly off the left", QRect(-900, 100, 1000, 800), QMargins(4, 30, 4, 4), { 400, 300 },
            QRect(4, 363, 400, 300) },
        { "wider than the screen", QRect(100, 100, 1000, 800), QMargins(4, 30, 4, 4), { 2000, 300 },
            QRect(4, 363, 1912, 300) },
        { "taller than the screen", QRect(), {}, { 300, 1200 }, QRect(810, 0, 300, 1040) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredDialogContent(screen, c.anchor, c.frame, c.content), c.expected) << c.name;
    }
}

TEST_F(DialogViewTest, FreshDialogAndItsResults)
{
    DialogView* view = dialog();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->ret(), (QVariantMap { { "errcode", 0 } }));
    EXPECT_TRUE(view->modal());
    EXPECT_FALSE(view->frameless());
    EXPECT_FALSE(view->resizable());
    EXPECT_FALSE(view->alwaysAboveApp());
    EXPECT_EQ(view->objectName(), "DialogView");

    struct Case
    {
        int code;
        int expected;
    };
    for (const Case c : { Case { 0, 3 }, Case { -5, 3 }, Case { -1, 3 }, Case { 7, 7 } }) {
        view->reject(c.code);
        EXPECT_EQ(view->ret(), (QVariantMap { { "errcode", c.expected } })) << c.code;
    }

    QSignalSpy changed(view, &DialogView::retChanged);
    const QVariantMap withValue { { "errcode", 0 }, { "value", 5 } };
    view->setRet(withValue);
    view->setRet(withValue);
    EXPECT_EQ(changed.count(), 1);
    view->accept();
    EXPECT_EQ(view->ret(), (QVariantMap { { "errcode", 0 } }));
}

TEST_F(DialogViewTest, OpensRegisteredAndReportsItsEnd)
{
    apptest::LogCapture log;
    DialogView* view = dialog("title: 'Effects';");
    ASSERT_TRUE(view);
    QSignalSpy opened(view, &WindowView::opened);
    QSignalSpy closed(view, &WindowView::closed);
    view->show();
    ASSERT_TRUE(view->isOpened());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(view->window()->title(), "Effects");
    EXPECT_EQ(view->window()->modality(), Qt::ApplicationModal);
    EXPECT_EQ(view->ret(), (QVariantMap { { "errcode", 3 } }));
    ASSERT_EQ(windowsController->windowIds().size(), 1u);
    EXPECT_EQ(windowsController->windowIds().front(), view->window()->winId());

    // Opening an open view only repositions it.
    view->open();
    EXPECT_EQ(opened.count(), 1);

    // Title changes reach an open window; modality waits for the next opening.
    view->setTitle("Effects 2");
    EXPECT_EQ(view->window()->title(), "Effects 2");
    view->setModal(false);
    EXPECT_EQ(view->window()->modality(), Qt::ApplicationModal);

    view->setRet({ { "errcode", 0 }, { "value", "a.wav" } });
    view->hide();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_FALSE(closed.at(0).at(0).toBool());
    EXPECT_EQ(view->ret().value("value").toString(), "a.wav");
    EXPECT_TRUE(windowsController->windowIds().empty());
    EXPECT_FALSE(log.contains("loom::contains"));

    view->show();
    EXPECT_EQ(view->window()->modality(), Qt::NonModal);
    // The window system's close reports the flag of the last close call.
    view->close(true);
    view->show();
    view->window()->close();
    ASSERT_EQ(closed.count(), 3);
    EXPECT_TRUE(closed.at(2).at(0).toBool());
}

TEST_F(DialogViewTest, ResizableAndContentSizeFollowTheSizeRule)
{
    DialogView* view = dialog();
    ASSERT_TRUE(view);
    view->show();
    view->updateSize(QSize(300, 100));
    EXPECT_EQ(view->window()->minimumSize(), QSize(300, 100));
    EXPECT_EQ(view->window()->maximumSize(), QSize(300, 100));
    EXPECT_EQ(view->window()->size(), QSize(300, 100));

    view->updateSize(QSize(400, 300));
    view->setResizable(true);
    EXPECT_EQ(view->window()->minimumSize(), QSize(400, 300));
    EXPECT_EQ(view->window()->maximumSize(), QSize(16777215, 16777215));
    view->updateSize(QSize(300, 350));
    EXPECT_EQ(view->window()->minimumSize(), QSize(300, 350));
    EXPECT_EQ(view->window()->size(), QSize(400, 350));
}

TEST_F(DialogViewTest, OpenOnContentReadyRunsOnce)
{
    DialogView* view = dialog("openPolicies: DialogView.OpenOnContentReady;");
    ASSERT_TRUE(view);
    view->open();
    EXPECT_FALSE(view->isOpened());
    view->setIsContentReady(true);
    EXPECT_TRUE(view->isOpened());
    view->close();
    ASSERT_FALSE(view->isOpened());

    // The content getting ready again does not reopen a view that was closed.
    view->setIsContentReady(false);
    view->setIsContentReady(true);
    EXPECT_FALSE(view->isOpened());
}

TEST_F(DialogViewTest, HidingTheParentWindowClosesTheView)
{
    QQuickView parentWindow;
    parentWindow.resize(300, 200);
    parentWindow.show();
    DialogView* view = dialog();
    ASSERT_TRUE(view);
    view->setParentWindow(&parentWindow);
    QSignalSpy closed(view, &WindowView::closed);
    view->toggleOpened();
    ASSERT_TRUE(view->isOpened());
    EXPECT_EQ(view->window()->transientParent(), &parentWindow);
    parentWindow.hide();
    EXPECT_FALSE(view->isOpened());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_FALSE(closed.at(0).at(0).toBool());
}

TEST_F(DialogViewTest, AbstractBaseIsNotCreatableAndPropertiesSignalOnChange)
{
    QString error;
    EXPECT_FALSE(create("WindowView {}", &error));
    EXPECT_TRUE(error.contains("Not creatable as it is abstract base class")) << error.toStdString();

    DialogView* view = dialog();
    ASSERT_TRUE(view);
    QSignalSpy parent(view, &WindowView::parentItemChanged);
    view->setParentItem(view->parentItem());
    EXPECT_EQ(parent.count(), 0);
    QSignalSpy frameless(view, &DialogView::framelessChanged);
    view->setFrameless(false);
    view->setFrameless(true);
    EXPECT_EQ(frameless.count(), 1);
}

TEST_F(BareDialogTest, WithoutWindowServicesTheDialogStillOpens)
{
    apptest::LogCapture log;
    DialogView* view = dialog();
    ASSERT_TRUE(view);
    view->show();
    EXPECT_TRUE(view->isOpened());
    view->hide();
    EXPECT_FALSE(view->isOpened());
    EXPECT_TRUE(log.contains("no windows controller"));
}
