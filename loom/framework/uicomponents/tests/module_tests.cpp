#include <gtest/gtest.h>

#include "framework/interactive/internal/interactiveuriregister.h"
#include "framework/uicomponents/uicomponentsmodule.h"

#include "uicomponentsfixture.h"

using namespace loom;

namespace {
using ModuleTest = uicomponentstest::UiComponentsFixture;
} // namespace

TEST_F(ModuleTest, RegistersTheMultipleDirectoriesDialog)
{
    uicomponents::UiComponentsModule module;
    EXPECT_EQ(module.moduleName(), "uicomponents");
    // Without a URI register nothing happens.
    module.resolveServices();

    auto reg = std::make_shared<interactive::InteractiveUriRegister>();
    brio::modularity::globalIoc()->registerService<interactive::IInteractiveUriRegister>("test", reg);
    module.resolveServices();
    const interactive::ContainerMeta meta = reg->meta(Uri(std::string("loom://interactive/selectmultipledirectories")));
    EXPECT_EQ(meta.type, interactive::ContainerType::QmlDialog);
    EXPECT_EQ(meta.qmlModule, "Loom.UiComponents");
    EXPECT_EQ(meta.qmlPath, "SelectMultipleDirectoriesDialog");
    EXPECT_EQ(meta.widgetMetaTypeId, 0);
}

TEST_F(ModuleTest, ImportWorksWithoutNamingATypeAndEnumerationsAreVisible)
{
    EXPECT_TRUE(create("QtObject {}"));
    QString error;
    QObject* root = create("QtObject { property int vertical: PopupPosition.Vertical\n"
                           "  property int ignoreFit: PopupView.IgnoreFit\n"
                           "  property int onReady: DialogView.OpenOnContentReady\n"
                           "  property int cancel: ButtonBoxModel.Cancel\n"
                           "  property int separator: ToolBarItemType.SEPARATOR }",
        &error);
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_EQ(root->property("vertical").toInt(), 12);
    EXPECT_EQ(root->property("ignoreFit").toInt(), 15);
    EXPECT_EQ(root->property("onReady").toInt(), 2);
    EXPECT_EQ(root->property("cancel").toInt(), 8);
    EXPECT_EQ(root->property("separator").toInt(), 1);
    EXPECT_FALSE(create("PopupPosition {}"));
}
