#include <gtest/gtest.h>

#include <QSignalSpy>

#include "framework/uicomponents/qml/Loom/UiComponents/menuitem.h"

#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
ui::UiAction makeAction(const std::string& code, const char* title)
{
    return ui::UiAction(code, ui::UiCtxAny, "any", TranslatableString(nullptr, String(title)), {});
}

using MenuItemQmlTest = uicomponentstest::UiComponentsFixture;
} // namespace

TEST(MenuItemTest, ItemFromActionWaitsForItsModel)
{
    MenuItem item(makeAction("file-open", "&Open..."));
    EXPECT_EQ(item.id(), "file-open");
    EXPECT_EQ(item.code(), "file-open");
    EXPECT_TRUE(item.isValid());
    EXPECT_FALSE(item.enabled());
    EXPECT_TRUE(item.shortcutsText().isEmpty());

    MenuItem empty;
    EXPECT_EQ(empty.icon(), 65535);
    EXPECT_FALSE(empty.isValid());
}

TEST(MenuItemTest, SettersSignalOnlyRealChanges)
{
    MenuItem item(makeAction("undo", "&Undo"));
    QSignalSpy state(&item, &MenuItem::stateChanged);
    QSignalSpy action(&item, &MenuItem::actionChanged);
    QSignalSpy title(&item, &MenuItem::titleChanged);
    QSignalSpy subitems(&item, &MenuItem::subitemsChanged);

    item.setState({ false, false });
    EXPECT_EQ(state.count(), 0);
    item.setChecked(true);
    item.setChecked(true);
    EXPECT_EQ(state.count(), 1);

    item.setTitle(TranslatableString(nullptr, String("&Undo")));
    EXPECT_EQ(action.count(), 0);
    item.setTitle(TranslatableString(nullptr, String("Undo &last")));
    EXPECT_EQ(action.count(), 1);
    EXPECT_EQ(title.count(), 0);
    EXPECT_EQ(item.title(), "Undo last");

    item.setCheckable(true);
    EXPECT_TRUE(item.checkable());
    EXPECT_EQ(action.count(), 1);

    // The list of aliases takes no part in the comparison, and an equal action keeps the old one.
    ui::UiAction same = item.action();
    same.shortcutAliases = { "other" };
    item.setAction(same);
    EXPECT_EQ(action.count(), 1);
    EXPECT_TRUE(item.action().shortcutAliases.empty());

    MenuItem a, b;
    item.setSubitems({ &a, &b });
    item.setSubitems({ &a, &b });
    ASSERT_EQ(subitems.count(), 1);
    EXPECT_EQ(subitems.at(0).at(1).toString(), "undo");
}

TEST(MenuItemTest, TitlesResolveMnemonics)
{
    struct Case
    {
        const char* source;
        const char* plain;
        const char* underlined;
    };
    const Case cases[] = {
        { "&", "&", "&" },
        { "A&", "A", "A" },
        { "&&B", "&B", "&B" },
        { "Save &As...", "Save As...", "Save <u>A</u>s..." },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        MenuItem item(makeAction("x", c.source));
        EXPECT_EQ(item.title(), c.plain) << c.source;
        EXPECT_EQ(item.titleWithMnemonicUnderline(), c.underlined) << c.source;
    }
}

TEST(MenuItemTest, ShortcutTexts)
{
    MenuItem item(makeAction("save", "Save"));
    QSignalSpy changed(&item, &MenuItem::shortcutsChanged);
    item.setShortcuts({ "Ctrl+S", "Ctrl+Shift+S" });
    item.setShortcuts({ "Ctrl+S", "Ctrl+Shift+S" });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(item.portableShortcuts(), "Ctrl+S, Ctrl+Shift+S");
    EXPECT_EQ(item.shortcutsText(), "Ctrl+S; Ctrl+Shift+S");
}

TEST_F(MenuItemQmlTest, QmlReadsTheItem)
{
    QObject* root = create("QtObject { property MenuItem item: MenuItem {}\n"
                           "  property int icon: item.icon\n property bool valid: item.id === '' }");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("icon").toInt(), 65535);
    EXPECT_TRUE(root->property("valid").toBool());
}
