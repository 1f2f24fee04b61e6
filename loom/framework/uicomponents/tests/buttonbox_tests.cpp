#include <gtest/gtest.h>

#include <QSignalSpy>

#include "framework/uicomponents/qml/Loom/UiComponents/buttonboxmodel.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
using ButtonBoxTest = uicomponentstest::UiComponentsFixture;

QByteArray button(int id)
{
    return "Item { property int buttonId: " + QByteArray::number(id) + " }";
}

QByteArray custom(int id, int role)
{
    return "Item { property int buttonId: " + QByteArray::number(id) + "; property int buttonRole: "
        + QByteArray::number(role) + "; property string text: 'Custom' }";
}
} // namespace

TEST_F(ButtonBoxTest, ButtonsFollowThePlatformOrder)
{
    struct Case
    {
        const char* name;
        int layout;
        QList<QByteArray> items;
        QList<int> expected;
    };
    const Case cases[] = {
        { "unknown is Linux", ButtonBoxModel::UnknownLayout, { button(1), button(8) }, { 8, 1 } },
        { "Linux", ButtonBoxModel::LinuxLayout, { button(8), button(1) }, { 8, 1 } },
        { "Windows", ButtonBoxModel::WinLayout, { button(8), button(1) }, { 1, 8 } },
        { "save on Linux", ButtonBoxModel::LinuxLayout, { button(20), button(18), button(8) }, { 18, 8, 20 } },
        { "save on Windows", ButtonBoxModel::WinLayout, { button(8), button(18), button(20) }, { 20, 18, 8 } },
        { "custom roles first, ascending", ButtonBoxModel::LinuxLayout, { button(8), custom(100, 12), custom(101, 9) },
            { 101, 100, 8 } },
        { "one role keeps the row's order", ButtonBoxModel::LinuxLayout, { button(16), button(1) }, { 16, 1 } },
        { "an unset id is no button", ButtonBoxModel::WinLayout, { button(0), button(1) }, { 1, 0 } },
        { "a layout below the known ones is the first", -5, { button(8), button(1) }, { 1, 8 } },
        { "a layout above the known ones is the first", 7, { button(8), button(1) }, { 1, 8 } },
        { "a separator is skipped", ButtonBoxModel::LinuxLayout, { "Item {}", button(1) }, { 1 } },
    };
    for (const Case& c : cases) {
        QString error;
        QObject* root = create("ButtonBoxModel { buttonsItems: [" + c.items.join(", ") + "] }", &error);
        ASSERT_TRUE(root) << c.name << error.toStdString();
        auto* model = qobject_cast<ButtonBoxModel*>(root);
        model->setButtonLayout(c.layout);
        EXPECT_EQ(model->load(), c.expected) << c.name;
    }
}

TEST_F(ButtonBoxTest, StandardButtonsAreAnnouncedAndTheLayoutReloads)
{
    ButtonBoxModel model;
    QSignalSpy added(&model, &ButtonBoxModel::addButton);
    model.setButtons({ 8, 20, 99 });
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(0), (QVariantList { "Cancel", 8, QVariant::fromValue(ButtonBoxModel::RejectRole), false, false }));
    EXPECT_EQ(added.at(1), (QVariantList { "Save", 20, QVariant::fromValue(ButtonBoxModel::ApplyRole), true, false }));

    QSignalSpy layout(&model, &ButtonBoxModel::buttonLayoutChanged);
    QSignalSpy reload(&model, &ButtonBoxModel::reloadRequested);
    model.setButtonLayout(ButtonBoxModel::UnknownLayout);
    EXPECT_EQ(reload.count(), 0);
    model.setButtonLayout(ButtonBoxModel::WinLayout);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(reload.count(), 1);

    added.clear();
    model.setButtons({ 18 });
    EXPECT_EQ(added.at(0).at(0).toString(), QString::fromUtf8("Don\u2019t save"));
}
