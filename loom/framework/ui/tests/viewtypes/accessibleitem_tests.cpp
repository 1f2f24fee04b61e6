#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include "brio/async/asyncable.h"
#include "brio/modularity/ioc.h"
#include "framework/accessibility/iaccessibilitycontroller.h"
#include "framework/ui/qml/Loom/Ui/accessibleitem.h"

#include "../uitestsupport.h"

using namespace loom;
using namespace loom::ui;
using loom::accessibility::IAccessible;
using Property = IAccessible::Property;
using State = IAccessible::State;
using Boundary = IAccessible::TextBoundaryType;

namespace {
// Stands in for the window's controller where only the item's own answers matter (the accessibility
// module's tests register items with the real one): it records what it holds.
class RegisteringController : public accessibility::IAccessibilityController, public IAccessible
{
public:
    void reg(IAccessible* item) override { held.push_back(item); }
    void unreg(IAccessible* item) override { std::erase(held, item); }
    bool contains(const IAccessible* item) const override
    {
        return std::find(held.begin(), held.end(), item) != held.end();
    }
    void announce(const QString&) override { }
    QString announcement() const override { return {}; }
    const IAccessible* accessibleRoot() const override { return this; }
    const IAccessible* lastFocused() const override { return nullptr; }
    bool needVoicePanelInfo() const override { return false; }
    QString currentPanelAccessibleName() const override { return {}; }
    bool isVoicingActive() const override { return false; }
    void setQtEventsIgnored(bool) override { }

    const IAccessible* accessibleParent() const override { return nullptr; }
    size_t accessibleChildCount() const override { return 0; }
    const IAccessible* accessibleChild(int) const override { return nullptr; }
    QWindow* accessibleWindow() const override { return nullptr; }
    brio::modularity::ContextPtr iocContext() const override { return nullptr; }
    Role accessibleRole() const override { return Role::Application; }
    QString accessibleName() const override { return {}; }
    QString accessibleDescription() const override { return {}; }
    bool accessibleState(State) const override { return false; }
    QRect accessibleRect() const override { return {}; }
    bool accessibleIgnored() const override { return false; }
    QVariant accessibleValue() const override { return {}; }
    QVariant accessibleMaximumValue() const override { return {}; }
    QVariant accessibleMinimumValue() const override { return {}; }
    QVariant accessibleValueStepSize() const override { return {}; }
    void accessibleSelection(int, int*, int*) const override { }
    int accessibleSelectionCount() const override { return 0; }
    int accessibleCursorPosition() const override { return 0; }
    QString accessibleText(int, int) const override { return {}; }
    QString accessibleTextBeforeOffset(int, TextBoundaryType, int*, int*) const override { return {}; }
    QString accessibleTextAfterOffset(int, TextBoundaryType, int*, int*) const override { return {}; }
    QString accessibleTextAtOffset(int, TextBoundaryType, int*, int*) const override { return {}; }
    int accessibleCharacterCount() const override { return 0; }
    int accessibleRowIndex() const override { return 0; }
    brio::async::Channel<Property, Val> accessiblePropertyChanged() const override { return {}; }
    void setState(State, bool) override { }
    brio::async::Channel<State, bool> accessibleStateChanged() const override { return {}; }

    std::vector<IAccessible*> held;
};

// What an item sends on its two channels.
struct ChannelRecorder : public brio::async::Asyncable
{
    explicit ChannelRecorder(const IAccessible& item)
    {
        item.accessiblePropertyChanged().onReceive(
            this, [this](Property p, const Val& v) { properties.emplace_back(p, v); });
        item.accessibleStateChanged().onReceive(this, [this](State s, bool v) { states.emplace_back(s, v); });
    }

    std::vector<std::pair<Property, Val>> properties;
    std::vector<std::pair<State, bool>> states;
};

class AccessibleItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 71;
        brio::modularity::contextIoc(ctx)->registerService<accessibility::IAccessibilityController>(
            "accessibility", controller);
    }
    void TearDown() override { brio::modularity::removeContextIoc(ctx); }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<RegisteringController> controller = std::make_shared<RegisteringController>();
};
} // namespace

TEST_F(AccessibleItemTest, SettersSignalAndSendOnlyOnChange)
{
    AccessibleItem item(ctx, nullptr);
    ChannelRecorder rec(item);
    QSignalSpy names(&item, &AccessibleItem::nameChanged);

    item.setName("Play");
    item.setName("Play");
    item.setDescription("Starts playback");
    item.setValue(0.5);
    item.setCursorPosition(3);
    // These reach QML only.
    item.setText("abc");
    item.setMaximumValue(1.0);
    item.setRow(2);

    EXPECT_EQ(names.count(), 1);
    ASSERT_EQ(rec.properties.size(), 4u);
    EXPECT_EQ(rec.properties[0].first, Property::Name);
    EXPECT_EQ(rec.properties[0].second.toQString(), "Play");
    EXPECT_EQ(rec.properties[1].first, Property::Description);
    EXPECT_EQ(rec.properties[1].second.toQString(), "Starts playback");
    EXPECT_EQ(rec.properties[2].first, Property::Value);
    EXPECT_DOUBLE_EQ(rec.properties[2].second.toDouble(), 0.5);
    EXPECT_EQ(rec.properties[3].first, Property::TextCursor);
}

TEST_F(AccessibleItemTest, RoleEnablesSilentlyButKeepsAnExplicitDisable)
{
    AccessibleItem item(ctx, nullptr);
    ChannelRecorder rec(item);
    QSignalSpy states(&item, &AccessibleItem::stateChanged);

    item.setRole(LMAccessible::Button);
    EXPECT_TRUE(item.stateEnabled());
    EXPECT_EQ(item.accessibleRole(), IAccessible::Role::Button);
    EXPECT_EQ(states.count(), 0);
    EXPECT_TRUE(rec.states.empty());

    // A disabled control must not report enabled once its role is set.
    AccessibleItem disabled(ctx, nullptr);
    disabled.setStateEnabled(false);
    disabled.setRole(LMAccessible::CheckBox);
    EXPECT_FALSE(disabled.accessibleState(State::Enabled));
}

TEST_F(AccessibleItemTest, IgnoredItemsChangeStateWithoutSending)
{
    AccessibleItem item(ctx, nullptr);
    ChannelRecorder rec(item);
    QSignalSpy states(&item, &AccessibleItem::stateChanged);

    item.setStateFocused(false);
    EXPECT_EQ(states.count(), 0);
    EXPECT_FALSE(item.accessibleState(State::Selected));

    item.setIgnored(true);
    item.setStateFocused(true);
    EXPECT_TRUE(item.stateFocused());
    EXPECT_EQ(states.count(), 1);
    item.setIgnored(false);
    EXPECT_TRUE(rec.states.empty());

    item.setStateFocused(false);
    item.setStateChecked(true);
    const std::vector<std::pair<State, bool>> expected { { State::Focused, false }, { State::Checked, true } };
    EXPECT_EQ(rec.states, expected);
}

TEST_F(AccessibleItemTest, AccessibleTreeFollowsParentsAndDestruction)
{
    auto parent = std::make_unique<AccessibleItem>(ctx, nullptr);
    AccessibleItem first(ctx, nullptr);
    auto second = std::make_unique<AccessibleItem>(ctx, nullptr);
    ChannelRecorder rec(first);

    first.setAccessibleParent(parent.get());
    second->setAccessibleParent(parent.get());
    EXPECT_EQ(parent->accessibleChildCount(), 2u);
    EXPECT_EQ(parent->accessibleChild(0), &first);
    EXPECT_EQ(parent->accessibleChild(2), nullptr);
    EXPECT_EQ(parent->accessibleChild(-1), nullptr);
    EXPECT_EQ(first.accessibleParent(), parent.get());
    ASSERT_EQ(rec.properties.size(), 1u);
    EXPECT_EQ(rec.properties[0].first, Property::Parent);

    // A child that goes first leaves the list.
    second.reset();
    EXPECT_EQ(parent->accessibleChildCount(), 1u);

    QSignalSpy parentChanges(&first, &AccessibleItem::accessiblePrnChanged);
    parent.reset();
    EXPECT_EQ(parentChanges.count(), 1);
    EXPECT_EQ(first.accessiblePrn(), nullptr);
    EXPECT_EQ(first.accessibleParent(), controller->accessibleRoot());
    EXPECT_EQ(rec.properties.size(), 1u);

    // Without a controller there is no root to fall back to.
    AccessibleItem orphan(std::make_shared<brio::modularity::Context>(), nullptr);
    EXPECT_EQ(orphan.accessibleParent(), nullptr);
}

TEST_F(AccessibleItemTest, SelectionAndTextKeepInclusiveEnds)
{
    AccessibleItem item(ctx, nullptr);
    item.setText("abcdef");
    item.setSelectedText("bcd");
    item.setSelectionStart(1);
    item.setSelectionEnd(3);

    int start = 0;
    int end = 0;
    item.accessibleSelection(1, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));
    item.accessibleSelection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
    EXPECT_EQ(item.accessibleSelectionCount(), 3);
    EXPECT_EQ(item.accessibleText(2, 4), "cde");
    EXPECT_EQ(item.accessibleCharacterCount(), 6);
    for (Boundary b : { Boundary::CharBoundary, Boundary::LineBoundary, Boundary::NoBoundary }) {
        start = end = 0;
        EXPECT_EQ(item.accessibleTextAtOffset(5, b, &start, &end), "bcd");
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
    }
}

TEST_F(AccessibleItemTest, TextBeforeAndAfterOffsetByBoundary)
{
    struct Case
    {
        bool after;
        int offset;
        int boundary;
        QString text;
        int start;
        int end;
    };
    // "ab\ncd\nef": lines include their line break.
    const Case cases[] = {
        { true, 0, int(Boundary::LineBoundary), "cd\n", 3, 6 },
        { true, 0, int(Boundary::ParagraphBoundary), "cd\n", 3, 6 },
        { true, 3, int(Boundary::LineBoundary), "ef", 6, 8 },
        { false, 4, int(Boundary::LineBoundary), "ab\n", 0, 3 },
        { false, -1, int(Boundary::LineBoundary), "cd\n", 3, 6 },
        { false, 1, int(Boundary::LineBoundary), "", -1, -1 },
        { true, 7, int(Boundary::LineBoundary), "", -1, -1 },
        { false, 4, int(Boundary::CharBoundary), "c", 3, 4 },
        { true, 3, int(Boundary::CharBoundary), "d", 4, 5 },
        { false, 0, int(Boundary::CharBoundary), "", -1, -1 },
        { false, 8, int(Boundary::WordBoundary), "ef", 6, 8 },
        { true, 0, int(Boundary::WordBoundary), "\n", 2, 3 },
        { true, 0, int(Boundary::SentenceBoundary), "cd\n", 3, 6 },
        { true, 0, int(Boundary::NoBoundary), "", -1, -1 },
        { false, 4, 9, "", -1, -1 },
        { false, -2, int(Boundary::CharBoundary), "", -1, -1 },
        { true, 9, int(Boundary::LineBoundary), "", -1, -1 },
    };

    AccessibleItem item(ctx, nullptr);
    item.setText("ab\ncd\nef");
    for (const Case& c : cases) {
        int start = 0;
        int end = 0;
        const auto boundary = static_cast<Boundary>(c.boundary);
        const QString text = c.after ? item.accessibleTextAfterOffset(c.offset, boundary, &start, &end)
                                     : item.accessibleTextBeforeOffset(c.offset, boundary, &start, &end);
        SCOPED_TRACE(testing::Message() << (c.after ? "after " : "before ") << c.offset << " boundary " << c.boundary);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end));
    }

    AccessibleItem empty(ctx, nullptr);
    int start = 0;
    int end = 0;
    EXPECT_EQ(empty.accessibleTextAfterOffset(0, Boundary::CharBoundary, &start, &end), "");
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));
}

TEST_F(AccessibleItemTest, RectangleFromTheVisualItemOnScreen)
{
    QQuickWindow window;
    window.setGeometry(100, 200, 300, 200);
    QQuickItem visual(window.contentItem());
    visual.setPosition(QPointF(10.4, 20.6));
    visual.setSize(QSizeF(50.9, 10.2));

    AccessibleItem item(ctx, nullptr);
    EXPECT_EQ(item.accessibleWindow(), nullptr);
    EXPECT_TRUE(item.accessibleRect().isNull());

    item.setVisualItem(&visual);
    EXPECT_EQ(item.accessibleWindow(), &window);
    EXPECT_EQ(item.accessibleRect(), QRect(110, 221, 50, 10));

    // Declared inside a visual item, the item describes that one.
    AccessibleItem inner(ctx, &visual);
    EXPECT_EQ(inner.accessibleRect(), QRect(110, 221, 50, 10));
    inner.setParent(nullptr);
}

TEST_F(AccessibleItemTest, VisualItemAndWindowThatGoFirstAreForgotten)
{
    AccessibleItem item(ctx, nullptr);
    {
        auto window = std::make_unique<QQuickWindow>();
        auto visual = std::make_unique<QQuickItem>(window->contentItem());
        visual->setSize(QSizeF(5, 5));
        item.setVisualItem(visual.get());
        auto explicitWindow = std::make_unique<QWindow>();
        item.setWindow(explicitWindow.get());
        explicitWindow.reset();
        EXPECT_EQ(item.accessibleWindow(), window.get());
        visual.reset();
    }
    EXPECT_EQ(item.visualItem(), nullptr);
    EXPECT_EQ(item.window(), nullptr);
    EXPECT_EQ(item.accessibleWindow(), nullptr);
    EXPECT_TRUE(item.accessibleRect().isNull());
}
