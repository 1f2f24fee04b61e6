#include <gtest/gtest.h>

#include <QSignalSpy>

#include "framework/uicomponents/qml/Loom/UiComponents/filteredflyoutmodel.h"

#include "modelsfixture.h"
#include "uicomponentsfixture.h"

using namespace loom::uicomponents;

namespace {
using FilteredFlyoutModelTest = uicomponentstest::UiComponentsFixture;

QStringList titles(const QVariant& model)
{
    QStringList list;
    for (const QVariant& item : model.toList()) {
        list << item.toMap().value("title").toString();
    }
    return list;
}

// Effects in categories, one of which has a hyphen, a nested plain submenu, and the entry that is always
// offered.
const char* const MENU = R"(
    [ { title: 'Effects', isFilterCategory: true, subitems: [
          { title: 'Echo', includeInFilteredLists: true },
          { title: 'More', subitems: [ { title: 'Reverb', includeInFilteredLists: true } ] },
          { title: 'Hidden' } ] },
      { title: 'Low-pass', isFilterCategory: true, subitems: [ { title: 'Filter A', includeInFilteredLists: true } ] },
      { title: 'Low-shelf', isFilterCategory: true, subitems: [ { title: 'Shelf', includeInFilteredLists: true } ] },
      { title: 'Loose', includeInFilteredLists: true },
      { title: 'Browse', includeInFilteredLists: true, alwaysAppend: true },
      'not a map', {}, { title: '' } ]
)";

struct SearchCase {
    const char* text;
    QStringList shown;
};
} // namespace

TEST_F(FilteredFlyoutModelTest, SearchesLeavesByCategoryAndTitle)
{
    QString error;
    QObject* model = create(QByteArray("FilteredFlyoutModel { rawModel: ") + MENU + "}", &error);
    ASSERT_TRUE(model) << error.toStdString();
    auto flyout = qobject_cast<FilteredFlyoutModel*>(model);
    EXPECT_EQ(flyout->filteredModel().toList().size(), 8);

    const SearchCase cases[] = {
        { "e",
            { "Effects - Echo", "Effects - Reverb", "", "Low-pass - Filter A", "Low-shelf - Shelf", "", "Unknown - Loose",
                "Unknown - Browse", "", "Browse" } },
        { "EFFECTS", { "Effects - Echo", "Effects - Reverb", "", "Browse" } },
        // Categories are cut at their first hyphen when grouped: both "Low-" categories form one group.
        { "low", { "Low-pass - Filter A", "Low-shelf - Shelf", "", "Browse" } },
        { "zzz", { "No results found", "", "Browse" } },
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.text);
        QSignalSpy changed(flyout, &FilteredFlyoutModel::modelChanged);
        flyout->setFilterText(c.text);
        EXPECT_EQ(titles(flyout->filteredModel()), c.shown);
        EXPECT_EQ(changed.count(), 1);
        flyout->setFilterText(c.text);
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_TRUE(flyout->filteredModel().toList().first().toMap().value("checkable").toBool());

    // A new menu is searched with the text already typed.
    flyout->setFilterText("ec");
    flyout->setRawModel(QVariantList { QVariantMap { { "title", "Echo" }, { "includeInFilteredLists", true } },
        QVariantMap { { "title", "Pitch" }, { "includeInFilteredLists", true } } });
    EXPECT_EQ(titles(flyout->filteredModel()), QStringList { "Unknown - Echo" });

    flyout->setFilterText("");
    EXPECT_EQ(flyout->filteredModel(), flyout->rawModel());
    flyout->setRawModel(QVariant(5));
    flyout->setFilterText("x");
    EXPECT_EQ(titles(flyout->filteredModel()), QStringList { "No results found" });
}
