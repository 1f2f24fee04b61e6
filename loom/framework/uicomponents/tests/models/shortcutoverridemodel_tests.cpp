#include <gtest/gtest.h>

#include "framework/actions/actionable.h"
#include "framework/uicomponents/qml/Loom/UiComponents/shortcutoverridemodel.h"

#include "modelsfixture.h"
#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
class ShortcutOverrideModelTest : public uicomponentstest::UiComponentsFixture, public actions::Actionable
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        setNavigation({ { "nav-prev-section", "Shift+Tab" }, { "nav-next-panel", "Ctrl+F6" }, { "nav-left", "Left" },
            { "nav-right", "Right" }, { "nav-up", "Up" }, { "nav-down", "Down" }, { "save", "Ctrl+S" } });
        for (const char* code : { "nav-prev-section", "nav-next-panel", "nav-left" }) {
            dispatcher->reg(this, code, [this, code]() { dispatched.push_back(code); });
        }
    }

    void setNavigation(const std::vector<std::pair<std::string, std::string>>& bindings)
    {
        shortcuts::ShortcutList list;
        for (const auto& [code, keys] : bindings) {
            shortcuts::Shortcut shortcut;
            shortcut.action = code;
            shortcut.sequences = { keys };
            list.push_back(shortcut);
        }
        ASSERT_TRUE(reg->setShortcuts(list));
    }

    ShortcutOverrideModel* declare(const QByteArray& keys)
    {
        QString error;
        auto model = qobject_cast<ShortcutOverrideModel*>(create("ShortcutOverrideModel { " + keys + " }", &error));
        EXPECT_TRUE(model) << error.toStdString();
        return model;
    }

    std::vector<std::string> dispatched;
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool allowed;
};
} // namespace

TEST_F(ShortcutOverrideModelTest, OnlyNavigationKeysLeaveTheItem)
{
    ShortcutOverrideModel* model = declare("directionKeysForOverride: ShortcutOverrideModel.LeftRight");
    ASSERT_TRUE(model);
    model->init();
    const KeyCase cases[] = {
        { Qt::Key_Shift, Qt::ShiftModifier, true },
        { Qt::Key_unknown, Qt::NoModifier, true },
        { Qt::Key_Backtab, Qt::ShiftModifier, false },
        { Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier, true },
        { Qt::Key_Left, Qt::NoModifier, true },
        { Qt::Key_Up, Qt::NoModifier, false },
        { Qt::Key_Up, Qt::KeypadModifier, false },
        { Qt::Key_F6, Qt::ControlModifier, false },
        { Qt::Key_S, Qt::ControlModifier, true },
        { Qt::Key_A, Qt::NoModifier, true },
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(model->isShortcutOverrideAllowed(c.key, c.modifiers), c.allowed) << c.key << " " << c.modifiers;
    }

    EXPECT_FALSE(model->handleShortcut(Qt::Key_Shift, Qt::ShiftModifier));
    EXPECT_FALSE(model->handleShortcut(Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(model->handleShortcut(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(dispatched, std::vector<std::string> { "nav-prev-section" });

    model->setDirectionKeysForOverride(ShortcutOverrideModel::DirectionKey::None);
    EXPECT_FALSE(model->isShortcutOverrideAllowed(Qt::Key_Left, Qt::NoModifier));
    model->setDirectionKeysForOverride(ShortcutOverrideModel::DirectionKey::All);
    EXPECT_TRUE(model->isShortcutOverrideAllowed(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(model->isShortcutOverrideAllowed(Qt::Key_Down, Qt::NoModifier));

    // A changed binding follows the register.
    setNavigation({ { "nav-next-panel", "Ctrl+F7" } });
    EXPECT_TRUE(model->isShortcutOverrideAllowed(Qt::Key_F6, Qt::ControlModifier));
    EXPECT_FALSE(model->isShortcutOverrideAllowed(Qt::Key_F7, Qt::ControlModifier));
}

TEST_F(ShortcutOverrideModelTest, BeforeLoadingEveryKeyStays)
{
    ShortcutOverrideModel* model = declare("");
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->isShortcutOverrideAllowed(Qt::Key_Left, Qt::NoModifier));
    EXPECT_FALSE(model->handleShortcut(Qt::Key_Left, Qt::NoModifier));
    model->setDirectionKeysForOverride(ShortcutOverrideModel::DirectionKey::UpDown);
    EXPECT_FALSE(model->isShortcutOverrideAllowed(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(model->handleShortcut(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(dispatched, std::vector<std::string> { "nav-left" });
}

TEST(ShortcutOverrideModelAloneTest, WithoutServicesEveryKeyStays)
{
    apptest::ensureApp();
    ShortcutOverrideModel model;
    model.init();
    model.setDirectionKeysForOverride(ShortcutOverrideModel::DirectionKey::None);
    EXPECT_TRUE(model.isShortcutOverrideAllowed(Qt::Key_Left, Qt::NoModifier));
    EXPECT_FALSE(model.handleShortcut(Qt::Key_Left, Qt::NoModifier));
}
