#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "apptestutils.h"
#include "qquicktreemodeladaptor.h"
#include "treetestmodel.h"

using treeviewtest::TreeTestModel;

namespace {
constexpr int DepthRole = QQuickTreeModelAdaptor1::ItemDepthRole;
constexpr int ExpandedRole = QQuickTreeModelAdaptor1::ItemExpandedRole;
constexpr int HasChildrenRole = QQuickTreeModelAdaptor1::HasChildrenRole;
constexpr int HasSiblingRole = QQuickTreeModelAdaptor1::HasSiblingRole;
constexpr int ModelIndexRole = QQuickTreeModelAdaptor1::ModelIndexRole;

// A tree model shown through the adaptor, with Qt's model tester watching the adaptor throughout.
struct Shown
{
    explicit Shown(const QString& tree, const QStringList& expandedNames = {})
        : model(tree)
    {
        loom::apptest::ensureApp();
        adaptor.setModel(&model);
        tester = std::make_unique<QAbstractItemModelTester>(&adaptor,
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        for (const QString& name : expandedNames) {
            adaptor.expand(model.find(name));
        }
    }

    // The rows as "name" with one dot per level, "+" after an expanded row.
    QString flat() const
    {
        QStringList rows;
        for (int r = 0; r < adaptor.rowCount(); ++r) {
            const QModelIndex idx = adaptor.index(r, 0);
            rows << QString(adaptor.data(idx, DepthRole).toInt(), '.') + adaptor.data(idx, Qt::DisplayRole).toString()
                        + (adaptor.data(idx, ExpandedRole).toBool() ? "+" : "");
        }
        return rows.join(' ');
    }

    TreeTestModel model;
    QQuickTreeModelAdaptor1 adaptor;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Each dataChanged as "top-bottom:roles".
QStringList changes(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy) {
        QStringList roles;
        for (int role : args.at(2).value<QList<int>>()) {
            roles << QString::number(role);
        }
        out << QString("%1-%2:%3").arg(args.at(0).toModelIndex().row()).arg(args.at(1).toModelIndex().row()).arg(
            roles.join(','));
    }
    return out;
}
} // namespace

TEST(TreeModelAdaptor, ShowsTopLevelRowsAndFollowsExpandAndCollapse)
{
    Shown s("a(a1(a11,a12),a2),b(b1),c");
    EXPECT_EQ(s.flat(), "a b c");
    EXPECT_EQ(s.adaptor.roleNames().value(251), "_q_TreeView_ItemDepth");
    EXPECT_EQ(s.adaptor.roleNames().value(255), "_q_TreeView_ModelIndex");

    // Expanding a hidden item only remembers it; its children show once its parent opens.
    QSignalSpy expandedSpy(&s.adaptor, &QQuickTreeModelAdaptor1::expanded);
    s.adaptor.expand(s.model.find("a1"));
    EXPECT_EQ(s.flat(), "a b c");
    EXPECT_EQ(expandedSpy.count(), 1);
    s.adaptor.expand(s.model.find("a"));
    EXPECT_EQ(s.flat(), "a+ .a1+ ..a11 ..a12 .a2 b c");
    EXPECT_TRUE(s.adaptor.verifyFlatList());

    // Expanding again, or an item without children, does nothing.
    s.adaptor.expand(s.model.find("a"));
    s.adaptor.expand(s.model.find("c"));
    EXPECT_EQ(expandedSpy.count(), 2);

    // A collapse removes the whole block in one pair; the batch then sends the row's own change and the
    // shifted rows' index change separately.
    QSignalSpy removed(&s.adaptor, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&s.adaptor, &QAbstractItemModel::dataChanged);
    s.adaptor.collapse(s.model.find("a"));
    EXPECT_EQ(s.flat(), "a b c");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 4);
    EXPECT_EQ(changes(changed), QStringList({ "0-0:252", "1-2:255" }));

    // The collapsed subtree comes back as it was.
    s.adaptor.expand(s.model.find("a"));
    EXPECT_EQ(s.flat(), "a+ .a1+ ..a11 ..a12 .a2 b c");
    EXPECT_TRUE(s.adaptor.verifyFlatList());
}

TEST(TreeModelAdaptor, QueriesAnswerForRowsOutsideTheList)
{
    Shown s("a(a1),b");
    const int rows = s.adaptor.rowCount();
    struct Case
    {
        int row;
        bool inside;
    };
    for (const Case& c : { Case { -1, false }, Case { 0, true }, Case { rows - 1, true }, Case { rows, false },
                           Case { rows + 7, false } }) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(s.adaptor.mapRowToModelIndex(c.row).isValid(), c.inside);
        if (!c.inside) {
            // The list's own index() refuses such rows, so build them the way a stale delegate holds them:
            // data and setData must not read past the list.
            struct Probe : QAbstractListModel
            {
                int rowCount(const QModelIndex& = QModelIndex()) const override { return 1000; }
                QVariant data(const QModelIndex&, int) const override { return {}; }
                QModelIndex at(int row) const { return createIndex(row, 0); }
            } probe;
            const QModelIndex outside = probe.at(c.row);
            for (int role : { int(Qt::DisplayRole), DepthRole, ExpandedRole, HasChildrenRole, HasSiblingRole,
                              ModelIndexRole }) {
                EXPECT_FALSE(s.adaptor.data(outside, role).isValid()) << role;
                EXPECT_FALSE(s.adaptor.setData(outside, "x", role)) << role;
            }
        }
    }
    EXPECT_TRUE(s.adaptor.setData(s.adaptor.index(1), "bee", Qt::EditRole));
    EXPECT_EQ(s.flat(), "a bee");
    EXPECT_FALSE(s.adaptor.setData(s.adaptor.index(1), 3, DepthRole));
}

TEST(TreeModelAdaptor, RolesAndSelections)
{
    Shown s("a(a1(a11),a2),b", { "a", "a1" });
    ASSERT_EQ(s.flat(), "a+ .a1+ ..a11 .a2 b");
    EXPECT_TRUE(s.adaptor.data(s.adaptor.index(1), HasChildrenRole).toBool());
    EXPECT_FALSE(s.adaptor.data(s.adaptor.index(2), HasChildrenRole).toBool());
    EXPECT_TRUE(s.adaptor.data(s.adaptor.index(1), HasSiblingRole).toBool());
    EXPECT_FALSE(s.adaptor.data(s.adaptor.index(3), HasSiblingRole).toBool());
    EXPECT_EQ(s.adaptor.data(s.adaptor.index(2), ModelIndexRole).value<QPersistentModelIndex>(),
              QPersistentModelIndex(s.model.find("a11")));
    EXPECT_TRUE(s.adaptor.isExpanded(QModelIndex()));

    // Rows of one parent separated by deeper rows make one range.
    const QItemSelection selection = s.adaptor.selectionForRowRange(s.model.find("a1"), s.model.find("a2"));
    ASSERT_EQ(selection.size(), 2);
    EXPECT_TRUE(selection.contains(s.model.find("a1")));
    EXPECT_TRUE(selection.contains(s.model.find("a2")));
    EXPECT_TRUE(selection.contains(s.model.find("a11")));
    s.adaptor.collapse(s.model.find("a"));
    EXPECT_TRUE(s.adaptor.selectionForRowRange(s.model.find("a1"), s.model.find("a2")).isEmpty());
    EXPECT_EQ(s.adaptor.selectionForRowRange(s.model.find("a1"), s.model.find("b")).size(), 1);
}

TEST(TreeModelAdaptor, FollowsSourceMoves)
{
    struct Case
    {
        const char* what;
        QString tree;
        QStringList expanded;
        QString sourceParent;
        int start;
        int count;
        QString destinationParent;
        int destinationRow;
        QString after;
    };
    const QList<Case> cases = {
        { "down among top rows", "a,b,c,d", {}, "", 0, 2, "", 4, "c d a b" },
        { "up among top rows", "a,b,c,d", {}, "", 3, 1, "", 0, "d a b c" },
        { "expanded row with its block down", "a(a1,a2),b,c", { "a" }, "", 0, 1, "", 2, "b a+ .a1 .a2 c" },
        { "into a deeper shown parent", "a(a1(a11)),b(b1),c", { "a", "a1", "b" }, "", 1, 1, "a1", 1,
          "a+ .a1+ ..a11 ..b+ ...b1 c" },
        { "out to the top", "a(a1(a11),a2),b", { "a", "a1" }, "a", 0, 1, "", 2, "a+ .a2 b a1+ .a11" },
        { "appended after an expanded last child", "a(a1(a11)),b", { "a", "a1" }, "", 1, 1, "a", 1,
          "a+ .a1+ ..a11 .b" },
        { "into a collapsed parent", "a(a1),b(b1),c", { "a" }, "a", 0, 1, "b", 0, "a b c" },
        { "from a hidden parent into a shown one", "a(a1),b(b1),c", { "b" }, "a", 0, 1, "b", 1, "a b+ .b1 .a1 c" },
        { "all children out of an expanded row", "a(a1,a2),b", { "a" }, "a", 0, 2, "", 2, "a b a1 a2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(c.tree, c.expanded);
        ASSERT_TRUE(s.model.moveRows(s.model.find(c.sourceParent), c.start, c.count,
                                     s.model.find(c.destinationParent), c.destinationRow));
        EXPECT_EQ(s.flat(), c.after);
        EXPECT_TRUE(s.adaptor.verifyFlatList(true));
    }
}

TEST(TreeModelAdaptor, RowsMovedIntoAnExpandedParentWithoutChildrenLandUnderIt)
{
    Shown s("a(a1,a2),b(b1),c", { "a", "b" });
    s.model.removeRows(0, 1, s.model.find("b"));
    ASSERT_EQ(s.flat(), "a+ .a1 .a2 b+ c");

    QSignalSpy changed(&s.adaptor, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(s.model.moveRows(s.model.find("a"), 0, 1, s.model.find("b"), 0));
    EXPECT_EQ(s.flat(), "a+ .a2 b+ .a1 c");
    EXPECT_TRUE(s.adaptor.verifyFlatList(true));
    // a1 was not its old parent's last child; as b's only child its sibling answer changes and is announced.
    EXPECT_FALSE(s.adaptor.data(s.adaptor.index(3), HasSiblingRole).toBool());
    bool announced = false;
    for (const QList<QVariant>& args : changed) {
        announced |= args.at(0).toModelIndex().row() <= 3 && args.at(1).toModelIndex().row() >= 3
                     && args.at(2).value<QList<int>>().contains(HasSiblingRole);
    }
    EXPECT_TRUE(announced) << changes(changed).join(' ').toStdString();

    // The same at the end of the list, and with a subtree carried along.
    ASSERT_TRUE(s.model.moveRows(s.model.find("b"), 0, 1, s.model.find("a"), 1));
    s.model.insert(s.model.find("a1"), 0, { "x" });
    s.adaptor.expand(s.model.find("a1"));
    s.model.insert(QModelIndex(), 3, { "d" });
    s.model.insert(s.model.find("c"), 0, { "c1" });
    s.adaptor.expand(s.model.find("c"));
    s.model.removeRows(0, 1, s.model.find("c"));
    ASSERT_EQ(s.flat(), "a+ .a2 .a1+ ..x b c+ d"); // b lost its only child and closed
    ASSERT_TRUE(s.model.moveRows(s.model.find("a"), 1, 1, s.model.find("c"), 0));
    EXPECT_EQ(s.flat(), "a+ .a2 b c+ .a1+ ..x d");
    EXPECT_TRUE(s.adaptor.verifyFlatList(true));
}

TEST(TreeModelAdaptor, FollowsInsertsRemovalsAndResets)
{
    Shown s("a(a1(a11),a2),b", { "a", "a1" });
    s.model.insert(s.model.find("a"), 2, { "a3", "a4" });
    EXPECT_EQ(s.flat(), "a+ .a1+ ..a11 .a2 .a3 .a4 b");
    s.model.removeRows(0, 1, s.model.find("a"));
    EXPECT_EQ(s.flat(), "a+ .a2 .a3 .a4 b");
    // The removed item's own expanded state goes with it.
    s.model.removeRows(0, 3, s.model.find("a"));
    EXPECT_EQ(s.flat(), "a+ b");
    EXPECT_TRUE(s.adaptor.verifyFlatList(true));

    QSignalSpy reset(&s.adaptor, &QAbstractItemModel::modelReset);
    s.adaptor.setRootIndex(s.model.find("a"));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(s.flat(), "");
    s.adaptor.resetRootIndex();
    EXPECT_EQ(s.flat(), "a b");

    QSignalSpy modelChanged(&s.adaptor, &QQuickTreeModelAdaptor1::modelChanged);
    s.adaptor.setModel(&s.model);
    EXPECT_EQ(modelChanged.count(), 0);
    {
        TreeTestModel other("x(y)");
        s.adaptor.setModel(&other);
        s.adaptor.expand(other.find("x"));
        EXPECT_EQ(s.flat(), "x+ .y");
    }
    // A destroyed source reads as none.
    EXPECT_EQ(s.adaptor.model(), nullptr);
    EXPECT_EQ(s.adaptor.rowCount(), 0);
    EXPECT_EQ(modelChanged.count(), 2);
    EXPECT_TRUE(s.adaptor.verifyFlatList());
}
