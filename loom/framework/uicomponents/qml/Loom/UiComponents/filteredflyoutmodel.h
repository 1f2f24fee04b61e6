#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace loom::uicomponents {
// Turns a nested menu (a list of item maps) into a flat searchable list: while the search text is empty the
// menu shows its own tree; otherwise the searchable leaves whose category-prefixed title contains the text,
// grouped by category, then the item that is always offered. A new menu is searched with the current text
// at once. Main thread only.
class FilteredFlyoutModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant rawModel READ rawModel WRITE setRawModel NOTIFY modelChanged)
    Q_PROPERTY(QVariant filteredModel READ filteredModel NOTIFY modelChanged)

public:
    explicit FilteredFlyoutModel(QObject* parent = nullptr);

    QVariant rawModel() const { return m_rawModel; }
    void setRawModel(const QVariant& model);
    QVariant filteredModel() const;

    Q_INVOKABLE void setFilterText(const QString& text);

signals:
    void modelChanged();

private:
    void collectFlyoutItems(const QVariant& model, const QString& category, QVariantList& items);
    void runFilter();

    QString m_filterText;
    QVariant m_rawModel;
    QVariant m_items;
    QVariant m_filtered;
    QVariant m_alwaysAppendItem;
};
} // namespace loom::uicomponents
