#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/accessibility/internal/accessibleiteminterface.h"
#include "framework/accessibility/internal/accessibleobject.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/ui/qml/Loom/Ui/accessibleitem.h"

#include "accessibilityrun.h"

using namespace loom;
using namespace loom::accessibility;
using namespace acctest;
using State = IAccessible::State;

namespace {
// Plain accessible items registered with the run's controller, seen through Qt.
class InterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        run = &AccessibilityRun::instance();
        controller = run->controller();
        AccessibilityRun::drain();
    }

    ui::AccessibleItem* make(int role, const QString& name = "Item")
    {
        auto item = std::make_unique<ui::AccessibleItem>(run->ctx, nullptr);
        item->setRole(static_cast<ui::LMAccessible::Role>(role));
        item->setName(name);
        controller->reg(item.get());
        items.push_back(std::move(item));
        return items.back().get();
    }
    QAccessibleInterface* iface(const IAccessible* item) const { return controller->findItem(item).iface; }
    QAccessibleTextInterface* text(const IAccessible* item) const { return iface(item)->textInterface(); }

    AccessibilityRun* run = nullptr;
    std::shared_ptr<AccessibilityController> controller;
    std::vector<std::unique_ptr<ui::AccessibleItem>> items;
};

QString stateBits(const QAccessible::State& s)
{
    QString bits;
    const std::pair<bool, const char*> flags[] = { { s.disabled, "disabled " }, { s.invisible, "invisible " },
        { s.active, "active " }, { s.focusable, "focusable " }, { s.focused, "focused " },
        { s.checkable, "checkable " }, { s.checked, "checked " }, { s.selectable, "selectable " },
        { s.selected, "selected " } };
    for (const auto& [on, name] : flags) {
        if (on) {
            bits += name;
        }
    }
    return bits.trimmed();
}
} // namespace

TEST_F(InterfaceTest, RolesAndStatesFollowTheTables)
{
    struct Case
    {
        int role;
        QAccessible::Role qtRole;
        // With Enabled, Active, Focused, Selected and Checked all set.
        const char* state;
    };
    const char* focusable = "focusable focused";
    const Case cases[] = {
        { 0, QAccessible::NoRole, "" },
        { 1, QAccessible::Application, "active" },
        { 2, QAccessible::Dialog, "active" },
        { 3, QAccessible::Pane, "active" },
        { 4, QAccessible::StaticText, focusable },
        { 5, QAccessible::EditableText, focusable },
        { 6, QAccessible::ListItem, focusable },
        { 7, QAccessible::Button, focusable },
        { 8, QAccessible::CheckBox, "focusable focused checkable checked" },
        { 9, QAccessible::RadioButton, "focusable focused checkable checked" },
        { 10, QAccessible::ComboBox, focusable },
        { 11, QAccessible::List, "active" },
        { 12, QAccessible::ListItem, "focusable focused selectable selected" },
        { 13, QAccessible::MenuItem, focusable },
        { 14, QAccessible::SpinBox, focusable },
        { 15, QAccessible::Slider, focusable },
        { 16, QAccessible::UserRole, focusable },
        { 17, QAccessible::Table, focusable },
        { 18, QAccessible::ColumnHeader, focusable },
        { 19, QAccessible::RowHeader, focusable },
        { 20, QAccessible::Column, focusable },
        { 21, QAccessible::Row, focusable },
        { 22, QAccessible::Cell, focusable },
        { 23, QAccessible::UserRole, focusable },
        { 24, QAccessible::UserRole, focusable },
        { 25, QAccessible::NoRole, "" },
        { 99, QAccessible::NoRole, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ui::AccessibleItem* item = make(c.role);
        for (State s : { State::Enabled, State::Active, State::Focused, State::Selected, State::Checked }) {
            item->setState(s, true);
        }
        QAccessibleInterface* qt = iface(item);
        ASSERT_TRUE(qt);
        apptest::LogCapture log;
        EXPECT_EQ(qt->role(), c.qtRole);
        EXPECT_EQ(stateBits(qt->state()), c.state);
        if (c.role > 24) {
            EXPECT_TRUE(log.contains("not handled role: " + std::to_string(c.role)));
        }
        // Values only for ranges, table cells only for list items, text for everyone.
        EXPECT_EQ(qt->valueInterface() != nullptr, c.qtRole == QAccessible::Slider);
        EXPECT_EQ(qt->tableCellInterface() != nullptr, c.qtRole == QAccessible::ListItem);
        EXPECT_NE(qt->textInterface(), nullptr);
        EXPECT_EQ(qt->interface_cast(QAccessible::ActionInterface), nullptr);

        // A disabled element reads as exactly disabled and invisible, whatever else it holds.
        item->setStateEnabled(false);
        EXPECT_EQ(stateBits(qt->state()), "disabled invisible");
    }
}

TEST_F(InterfaceTest, NamesDescriptionsAndValues)
{
    struct Case
    {
        QString name;
        QString description;
        QString reported;
    };
    const Case cases[] = {
        { "Play", "Starts playback", "Starts playback" },
        { "Play", "Play", "" },
        { "Play from start", "FROM", "" },
        { "Play", "", "" },
    };
    for (const Case& c : cases) {
        ui::AccessibleItem* item = make(15, c.name);
        item->setDescription(c.description);
        EXPECT_EQ(iface(item)->text(QAccessible::Description), c.reported) << c.name.toStdString();
    }

    ui::AccessibleItem* range = make(15, "Gain");
    range->setValue(0.5);
    range->setMaximumValue(1.0);
    range->setMinimumValue(0.0);
    range->setStepSize(0.1);
    range->setRow(3);
    EXPECT_EQ(iface(range)->text(QAccessible::Value), "");
    QAccessibleValueInterface* value = iface(range)->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toDouble(), 0.5);
    EXPECT_EQ(value->maximumValue().toDouble(), 1.0);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 0.1);
    value->setCurrentValue(0.9);
    EXPECT_EQ(range->value().toDouble(), 0.5) << "Qt never changes the element";

    ui::AccessibleItem* row = make(12, "Row");
    row->setRow(4);
    row->setStateSelected(true);
    QAccessibleTableCellInterface* cell = iface(row)->tableCellInterface();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rowIndex(), 4);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->columnExtent(), 1);
    EXPECT_EQ(cell->table(), iface(row)->parent());
    // Top-level elements hang below the main window.
    EXPECT_EQ(iface(row)->parent(), QAccessible::queryAccessibleInterface(run->window.get()));
    // Without a window of its own, and without an interactive service in this context, none.
    EXPECT_EQ(iface(row)->window(), nullptr);
}

TEST_F(InterfaceTest, QtGetsExclusiveEndsAndCountsSelections)
{
    ui::AccessibleItem* item = make(5, "Notes");
    item->setText("ab\ncd\nef");
    QAccessibleTextInterface* qt = text(item);
    ASSERT_TRUE(qt);

    EXPECT_EQ(qt->characterCount(), 8);
    EXPECT_EQ(qt->text(0, 2), "ab");
    EXPECT_EQ(qt->text(3, 8), "cd\nef");
    EXPECT_EQ(qt->text(6, -1), "ef");
    EXPECT_EQ(qt->text(-2, 1), "a");
    EXPECT_EQ(qt->text(5, 5), "");
    EXPECT_EQ(qt->text(7, 3), "");
    EXPECT_EQ(qt->text(4, 99), "d\nef");

    int start = 0;
    int end = 0;
    EXPECT_EQ(qt->selectionCount(), 0);
    qt->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));

    // "cd" selected: QML's end is inclusive, Qt's one past it.
    item->setSelectedText("cd");
    item->setSelectionStart(3);
    item->setSelectionEnd(4);
    EXPECT_EQ(qt->selectionCount(), 1);
    qt->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 5));
    EXPECT_EQ(qt->text(start, end), "cd");
    qt->selection(1, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));

    // Text inserted at [3, 5) is reported as exactly that text.
    brio::async::Asyncable rec;
    std::vector<QString> reported;
    controller->eventSent().onReceive(&rec, [&reported](QAccessibleEvent* e) {
        if (e->type() == QAccessible::TextInserted) {
            reported.push_back(static_cast<QAccessibleTextInsertEvent*>(e)->textInserted());
        } else if (e->type() == QAccessible::TextRemoved) {
            reported.push_back(static_cast<QAccessibleTextRemoveEvent*>(e)->textRemoved());
        }
    });
    ValMap range { { "startPosition", Val(3) }, { "endPosition", Val(5) } };
    item->accessiblePropertyChanged().send(IAccessible::Property::TextInsert, Val(range));
    item->accessiblePropertyChanged().send(IAccessible::Property::TextRemove, Val(range));
    item->accessiblePropertyChanged().send(IAccessible::Property::TextInsert, Val());
    const std::vector<QString> expected { "cd", "cd", "" };
    EXPECT_EQ(reported, expected);

    qt->attributes(2, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));
    qt->setCursorPosition(5);
    qt->addSelection(0, 1);
    EXPECT_EQ(item->cursorPosition(), 0);
    EXPECT_EQ(item->selectionStart(), 3);
}

TEST_F(InterfaceTest, TextUnitsByBoundaryOnThreeLines)
{
    enum Query { Before, At, After };
    struct Case
    {
        Query query;
        int offset;
        int boundary;
        QString text;
        int start;
        int end;
    };
    // "ab\ncd\nef"; lines keep their line break; 7 and 9 are no boundary types and read as NoBoundary.
    const Case cases[] = {
        { At, 4, QAccessible::CharBoundary, "d", 4, 5 },
        { At, 3, QAccessible::WordBoundary, "cd", 3, 5 },
        { At, 2, QAccessible::WordBoundary, "\n", 2, 3 },
        { At, 4, QAccessible::SentenceBoundary, "cd\n", 3, 6 },
        { At, 4, QAccessible::ParagraphBoundary, "cd\n", 3, 6 },
        { At, 4, QAccessible::LineBoundary, "cd\n", 3, 6 },
        { At, 0, QAccessible::LineBoundary, "ab\n", 0, 3 },
        { At, 7, QAccessible::LineBoundary, "ef", 6, 8 },
        { At, 5, QAccessible::NoBoundary, "ab\ncd\nef", 0, 8 },
        { At, 5, 7, "ab\ncd\nef", 0, 8 },
        { At, -2, QAccessible::CharBoundary, "", -1, -1 },
        { At, 8, QAccessible::CharBoundary, "", -1, -1 },
        { At, 9, QAccessible::LineBoundary, "", -1, -1 },
        { Before, 4, QAccessible::CharBoundary, "c", 3, 4 },
        { Before, 4, QAccessible::LineBoundary, "ab\n", 0, 3 },
        { Before, 4, 9, "", -1, -1 },
        { Before, -2, QAccessible::WordBoundary, "", -1, -1 },
        { After, 3, QAccessible::CharBoundary, "d", 4, 5 },
        { After, 0, QAccessible::ParagraphBoundary, "cd\n", 3, 6 },
        { After, 0, QAccessible::SentenceBoundary, "cd\n", 3, 6 },
        { After, 9, QAccessible::LineBoundary, "", -1, -1 },
    };
    ui::AccessibleItem* item = make(5, "Notes");
    item->setText("ab\ncd\nef");
    // The element's own answer at an offset stays its selection; Qt is given the unit.
    item->setSelectedText("b");
    item->setSelectionStart(1);
    item->setSelectionEnd(1);
    QAccessibleTextInterface* qt = text(item);
    for (const Case& c : cases) {
        int start = 0;
        int end = 0;
        const auto boundary = static_cast<QAccessible::TextBoundaryType>(c.boundary);
        const QString t = c.query == At       ? qt->textAtOffset(c.offset, boundary, &start, &end)
                          : c.query == Before ? qt->textBeforeOffset(c.offset, boundary, &start, &end)
                                              : qt->textAfterOffset(c.offset, boundary, &start, &end);
        SCOPED_TRACE(testing::Message() << c.query << " offset " << c.offset << " boundary " << c.boundary);
        EXPECT_EQ(t, c.text);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end));
    }
}

TEST_F(InterfaceTest, TheWindowIsNamedByItsTitleAndHoldsTheTopLevelElements)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(run->window.get());
    ASSERT_TRUE(window);
    ASSERT_TRUE(dynamic_cast<AccessibleWindowInterface*>(window));
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Marigold");
    EXPECT_EQ(window->text(QAccessible::Description), "Marigold");
    EXPECT_EQ(window->rect(), QRect(40, 50, 640, 480));
    EXPECT_TRUE(window->state().active);
    EXPECT_EQ(window->interface_cast(QAccessible::TextInterface), nullptr);

    ui::AccessibleItem* first = make(7, "First");
    const int index = window->indexOfChild(iface(first));
    ASSERT_GE(index, 0);
    EXPECT_EQ(window->child(index), iface(first));
    EXPECT_EQ(window->childCount(), static_cast<int>(controller->accessibleChildCount()));
    EXPECT_EQ(window->focusChild(), nullptr);
    first->setStateEnabled(true);
    first->setStateFocused(true);
    EXPECT_EQ(window->focusChild(), iface(first));
    EXPECT_EQ(window->parent(), QAccessible::queryAccessibleInterface(
                                    brio::modularity::globalIoc()
                                        ->resolve<IAccessibleAppRootObject>("test")
                                        ->qObject()));

    // A window nobody registered has no elements.
    QQuickWindow other;
    QAccessibleInterface* otherIface = QAccessible::queryAccessibleInterface(&other);
    ASSERT_TRUE(otherIface);
    EXPECT_EQ(otherIface->childCount(), 0);
    EXPECT_EQ(otherIface->child(0), nullptr);
    EXPECT_EQ(otherIface->focusChild(), nullptr);
}

TEST_F(InterfaceTest, ItemsAndTheirElementsGoInAnyOrder)
{
    // The element goes while Qt still holds its interface: the controller drops the object with it.
    ui::AccessibleItem* item = make(7, "Gone");
    QPointer<QObject> object = controller->findItem(item).object;
    items.clear();
    EXPECT_FALSE(object);
    EXPECT_FALSE(controller->contains(item));
}
