#include <gtest/gtest.h>

#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/qml/Loom/Ui/navigationcontrol.h"
#include "framework/uicomponents/qml/Loom/UiComponents/dialogview.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
// The real navigation controller of the window, a panel with two controls and a dialog.
class NavigationHandBackTest : public uicomponentstest::UiComponentsFixture
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        navigation = std::make_shared<ui::NavigationController>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<ui::INavigationController>("test", navigation);
        QString error;
        root = create("import Loom.Ui 1.0\n"
                      "Item {\n"
                      "  NavigationSection { id: section; name: 'Main'; order: 0 }\n"
                      "  NavigationPanel { id: panel; name: 'Transport'; order: 1; section: section }\n"
                      "  NavigationControl { objectName: 'play'; name: 'Play'; panel: panel; column: 0 }\n"
                      "  NavigationControl { objectName: 'stop'; name: 'Stop'; panel: panel; column: 1 }\n"
                      "  property DialogView dialog: DialogView {\n"
                      "    contentItem: Rectangle { implicitWidth: 100; implicitHeight: 50 } }\n"
                      "}",
            &error);
        ASSERT_TRUE(root) << error.toStdString();
        play = root->findChild<ui::NavigationControl*>("play");
        stop = root->findChild<ui::NavigationControl*>("stop");
        dialog = root->property("dialog").value<DialogView*>();
        ASSERT_TRUE(play && stop && dialog);
    }
    void TearDown() override
    {
        objects.clear();
        navigation.reset();
        UiComponentsFixture::TearDown();
    }

    std::shared_ptr<ui::NavigationController> navigation;
    QObject* root = nullptr;
    ui::NavigationControl* play = nullptr;
    ui::NavigationControl* stop = nullptr;
    DialogView* dialog = nullptr;
};
} // namespace

TEST_F(NavigationHandBackTest, ClosingGivesNavigationBackToTheControlThatHadIt)
{
    struct Case
    {
        const char* name;
        bool activateParentOnClose;
        const char* activeAfter;
    };
    for (const Case c : { Case { "hands back", true, "play" }, Case { "told not to", false, "stop" } }) {
        dialog->setActivateParentOnClose(c.activateParentOnClose);
        play->requestActive(false);
        dialog->show();
        ASSERT_TRUE(dialog->isOpened()) << c.name;
        EXPECT_EQ(dialog->navigationParentControl(), play) << c.name;
        // Navigation moves on while the dialog is open.
        stop->requestActive(false);
        dialog->hide();
        ASSERT_TRUE(navigation->activeControl()) << c.name;
        EXPECT_EQ(dynamic_cast<QObject*>(navigation->activeControl())->objectName(), c.activeAfter) << c.name;
    }
}

TEST_F(NavigationHandBackTest, AControlThatGoesWhileRememberedIsForgotten)
{
    play->requestActive(false);
    dialog->show();
    ASSERT_EQ(dialog->navigationParentControl(), play);
    delete play;
    EXPECT_EQ(dialog->navigationParentControl(), nullptr);
    dialog->hide();
    EXPECT_FALSE(dialog->isOpened());
}
