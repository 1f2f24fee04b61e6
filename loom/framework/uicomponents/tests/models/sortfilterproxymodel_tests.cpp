#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QQmlContext>
#include <QSignalSpy>

#include "framework/uicomponents/qml/Loom/UiComponents/sortfilterproxymodel.h"

#include "modelsfixture.h"
#include "uicomponentsfixture.h"

using namespace loom::uicomponents;

namespace {
constexpr int NameRole = Qt::UserRole + 1;

class SortFilterProxyModelTest : public uicomponentstest::UiComponentsFixture
{
protected:
    // A proxy declared in QML over the given rows, with the given filters and sorters.
    SortFilterProxyModel* declare(const QList<std::pair<QString, QVariant>>& rows, const QByteArray& rules)
    {
        sources.push_back(uicomponentstest::makeNamedModel(rows));
        source = sources.back().get();
        engine->qmlEngine()->rootContext()->setContextProperty("source", source);
        QString error;
        auto proxy = qobject_cast<SortFilterProxyModel*>(create("SortFilterProxyModel { sourceModel: source\n" + rules + "}", &error));
        EXPECT_TRUE(proxy) << error.toStdString();
        if (proxy) {
            tester = std::make_unique<QAbstractItemModelTester>(proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return proxy;
    }

    static QStringList names(const QAbstractItemModel* model)
    {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row) {
            list << model->index(row, 0).data(NameRole).toString();
        }
        return list;
    }

    void TearDown() override
    {
        tester.reset();
        // The proxies go before their sources.
        objects.clear();
        UiComponentsFixture::TearDown();
    }

    std::vector<std::unique_ptr<QStandardItemModel>> sources;
    QStandardItemModel* source = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

const QList<std::pair<QString, QVariant>> ROWS = { { "alpha", 12 }, { "Beta", 3 }, { "gamma", QVariant() }, { "alphabet", 1 } };

struct FilterCase {
    const char* what;
    QByteArray rules;
    QStringList shown;
};
} // namespace

TEST_F(SortFilterProxyModelTest, FiltersRowsByTheirRoles)
{
    const FilterCase cases[] = {
        { "contains ignores case", "filters: [ FilterValue { roleName: 'name'; roleValue: 'ALPHA'; compareType: CompareType.Contains } ]",
            { "alpha", "alphabet" } },
        { "contains nothing accepts all", "filters: [ FilterValue { roleName: 'name'; roleValue: ''; compareType: CompareType.Contains } ]",
            { "alpha", "Beta", "gamma", "alphabet" } },
        { "contains on a number compares text", "filters: [ FilterValue { roleName: 'value'; roleValue: 1; compareType: CompareType.Contains } ]",
            { "alpha", "alphabet" } },
        { "equal without a value keeps only invalid values", "filters: [ FilterValue { roleName: 'value' } ]", { "gamma" } },
        { "not equal", "filters: [ FilterValue { roleName: 'value'; roleValue: 3; compareType: CompareType.NotEqual } ]",
            { "alpha", "gamma", "alphabet" } },
        { "the later filter of a role wins",
            "filters: [ FilterValue { roleName: 'name'; roleValue: 'Beta' },"
            " FilterValue { roleName: 'name'; roleValue: 'gam'; compareType: CompareType.Contains } ]",
            { "gamma" } },
        { "a role the source lacks filters nothing", "filters: [ FilterValue { roleName: 'nothing'; roleValue: 1 } ]",
            { "alpha", "Beta", "gamma", "alphabet" } },
        { "a disabled filter filters nothing", "filters: [ FilterValue { roleName: 'name'; roleValue: 'x'; enabled: false } ]",
            { "alpha", "Beta", "gamma", "alphabet" } },
        { "included beats excluded and the rules",
            "alwaysIncludeIndices: [1]\nalwaysExcludeIndices: [1, 3]\n"
            "filters: [ FilterValue { roleName: 'name'; roleValue: 'alp'; compareType: CompareType.Contains } ]",
            { "alpha", "Beta" } },
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        SortFilterProxyModel* proxy = declare(ROWS, c.rules);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(names(proxy), c.shown);
        EXPECT_EQ(proxy->property("rowCount").toInt(), c.shown.size());
    }
}

TEST_F(SortFilterProxyModelTest, FilterChangesRefilterAndEqualIndexListsDoNothing)
{
    SortFilterProxyModel* proxy = declare(ROWS,
        "filters: [ FilterValue { objectName: 'f'; roleName: 'name'; roleValue: 'alp'; compareType: CompareType.Contains },"
        " FilterValue { objectName: 'late'; roleName: 'value'; roleValue: 1; enabled: false } ]");
    ASSERT_TRUE(proxy);
    auto filter = proxy->findChild<FilterValue*>("f");
    auto late = proxy->findChild<FilterValue*>("late");
    ASSERT_TRUE(filter && late);
    QSignalSpy rowCount(proxy, &SortFilterProxyModel::rowCountChanged);
    filter->setEnabled(false);
    EXPECT_EQ(proxy->rowCount(), 4);
    EXPECT_GT(rowCount.count(), 0);
    late->setEnabled(true);
    EXPECT_EQ(names(proxy), QStringList { "alphabet" });

    proxy->setAlwaysExcludeIndices({ 3 });
    QSignalSpy excluded(proxy, &SortFilterProxyModel::alwaysExcludeIndicesChanged);
    QSignalSpy reset(proxy, &QAbstractItemModel::rowsRemoved);
    proxy->setAlwaysExcludeIndices({ 3 });
    EXPECT_EQ(excluded.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(proxy->rowCount(), 0);
}

TEST_F(SortFilterProxyModelTest, AsyncFilterRebuildsOnTheNextPass)
{
    SortFilterProxyModel* proxy = declare(ROWS,
        "filters: [ FilterValue { objectName: 'f'; roleName: 'name'; roleValue: 'Beta'; async: true } ]");
    ASSERT_TRUE(proxy);
    QTRY_COMPARE(proxy->rowCount(), 1);
    proxy->findChild<FilterValue*>("f")->setRoleName("nothing");
    QTRY_COMPARE(proxy->rowCount(), 4);
}

TEST_F(SortFilterProxyModelTest, ClearedFiltersLeaveTheRoleMapAndTheirDestructionIsHarmless)
{
    SortFilterProxyModel* proxy = declare(ROWS,
        "property var extra: FilterValue { roleName: 'name'; roleValue: 'Beta' }\n"
        "filters: [ extra ]\n"
        "function drop() { filters = []; extra.destroy() }");
    ASSERT_TRUE(proxy);
    EXPECT_EQ(names(proxy), QStringList { "Beta" });
    QMetaObject::invokeMethod(proxy, "drop");
    EXPECT_EQ(proxy->rowCount(), 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Filtering again after the filter object is gone reads no freed filter.
    source->item(0)->setData("changed", NameRole);
    proxy->refresh();
    EXPECT_EQ(proxy->rowCount(), 4);
}

TEST_F(SortFilterProxyModelTest, TheFirstEnabledSorterOrdersAndDisablingRestoresSourceOrder)
{
    SortFilterProxyModel* proxy = declare({ { "b", 2 }, { "a", 1.5 }, { "Beta", qint64(3) }, { "c", -1 } },
        "sorters: [ SorterValue { objectName: 'byName'; roleName: 'name' },"
        " SorterValue { objectName: 'byValue'; roleName: 'value'; enabled: true; sortOrder: Qt.DescendingOrder } ]");
    ASSERT_TRUE(proxy);
    // Int, Double and Int64 compare as numbers.
    EXPECT_EQ(names(proxy), (QStringList { "Beta", "b", "a", "c" }));
    auto byValue = proxy->findChild<SorterValue*>("byValue");
    byValue->setEnabled(false);
    EXPECT_EQ(byValue->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(names(proxy), (QStringList { "b", "a", "Beta", "c" }));
    // Texts compare by their UTF-8 bytes: capitals first.
    proxy->findChild<SorterValue*>("byName")->setEnabled(true);
    EXPECT_EQ(names(proxy), (QStringList { "Beta", "a", "b", "c" }));
    // A changed row finds its place again.
    source->item(2)->setData("d", NameRole);
    EXPECT_EQ(names(proxy), (QStringList { "a", "b", "c", "d" }));
}

TEST_F(SortFilterProxyModelTest, MixedTypesSortInOneConsistentOrder)
{
    SortFilterProxyModel* proxy = declare({ { "text", "x" }, { "two", 2 }, { "none", QVariant() }, { "half", 0.5 },
                                              { "yes", true }, { "big", qint64(1) << 40 }, { "nan", std::nan("") },
                                              { "deux", 2.0 } },
        "sorters: [ SorterValue { roleName: 'value'; enabled: true } ]");
    ASSERT_TRUE(proxy);
    // An Int and a Double of one value are equal and keep their source order.
    EXPECT_EQ(names(proxy), (QStringList { "none", "yes", "nan", "half", "two", "deux", "big", "text" }));
}

TEST_F(SortFilterProxyModelTest, ChainedProxiesFollowTheInnermostSource)
{
    SortFilterProxyModel* outer = declare(ROWS, "filters: [ FilterValue { roleName: 'name'; roleValue: 'Beta' } ]");
    ASSERT_TRUE(outer);
    SortFilterProxyModel inner;
    outer->setSourceModel(&inner);
    EXPECT_EQ(outer->rowCount(), 0);
    inner.setSourceModel(source);
    EXPECT_EQ(outer->roleNames().value(NameRole), "name");
    EXPECT_EQ(names(outer), QStringList { "Beta" });
}
