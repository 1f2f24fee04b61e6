#include "filteredflyoutmodel.h"

#include "framework/global/types/translation.h"

namespace loom::uicomponents {
FilteredFlyoutModel::FilteredFlyoutModel(QObject* parent)
    : QObject(parent)
{
}

QVariant FilteredFlyoutModel::filteredModel() const
{
    return m_filterText.isEmpty() ? m_rawModel : m_filtered;
}

void FilteredFlyoutModel::setRawModel(const QVariant& model)
{
    if (m_rawModel == model) {
        return;
    }
    m_rawModel = model;
    m_alwaysAppendItem = QVariant();
    QVariantList items;
    collectFlyoutItems(model, QString(), items);
    m_items = items;
    // A search in progress goes on over the new menu instead of showing what the old one matched.
    if (!m_filterText.isEmpty()) {
        runFilter();
    }
    emit modelChanged();
}

void FilteredFlyoutModel::collectFlyoutItems(const QVariant& model, const QString& category, QVariantList& items)
{
    for (const QVariant& element : model.toList()) {
        QVariantMap map = element.toMap();
        if (map.isEmpty()) {
            continue;
        }
        const QString title = map.value("title").toString();
        if (title.isEmpty()) {
            continue;
        }
        const QVariantList subitems = map.value("subitems").toList();
        if (!subitems.isEmpty()) {
            collectFlyoutItems(subitems, map.value("isFilterCategory").toBool() ? title : category, items);
            continue;
        }
        if (map.value("alwaysAppend").toBool()) {
            m_alwaysAppendItem = map;
        }
        if (map.value("includeInFilteredLists").toBool()) {
            const QString prefix = category.isEmpty() ? translateToQString("global", "Unknown") : category;
            map.insert("title", prefix + " - " + title);
            items.append(map);
        }
    }
}

void FilteredFlyoutModel::setFilterText(const QString& text)
{
    if (m_filterText == text) {
        return;
    }
    m_filterText = text;
    runFilter();
    emit modelChanged();
}

void FilteredFlyoutModel::runFilter()
{
    QVariantList result;
    QString lastCategory;
    for (const QVariant& item : m_items.toList()) {
        const QVariantMap map = item.toMap();
        const QString title = map.value("title").toString();
        if (!title.contains(m_filterText, Qt::CaseInsensitive)) {
            continue;
        }
        const QString category = title.section("-", 0, 0);
        if (category != lastCategory && !result.isEmpty()) {
            result.append(QVariantMap());
        }
        result.append(map);
        lastCategory = category;
    }
    if (result.isEmpty()) {
        result.append(QVariantMap { { "checkable", true }, { "title", translateToQString("global", "No results found") } });
    }
    if (!m_alwaysAppendItem.isNull()) {
        result.append(QVariantMap());
        result.append(m_alwaysAppendItem);
    }
    m_filtered = result;
}
} // namespace loom::uicomponents
