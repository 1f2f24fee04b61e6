#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/interactive/iinteractive.h"

namespace loom::uicomponents {
// The model behind a path field with a browse button: the chooser's title, start folder and name filters,
// and the four waiting choices. A successful single choice moves `dir` to where it was made, without
// `dirChanged`, so the next chooser opens there. Main thread only.
class FilePickerModel : public QObject, public brio::modularity::Contextable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString dir READ dir WRITE setDir NOTIFY dirChanged)
    Q_PROPERTY(QStringList filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    explicit FilePickerModel(QObject* parent = nullptr);

    QString title() const { return m_title; }
    QString dir() const { return m_dir; }
    QStringList filter() const { return m_filter; }

    Q_INVOKABLE QString selectFile();
    Q_INVOKABLE QString selectDirectory();
    Q_INVOKABLE QString selectMultipleDirectories(const QString& selectedDirectoriesStr);
    Q_INVOKABLE QString selectAny();

signals:
    void titleChanged(const QString& title);
    void dirChanged(const QString& dir);
    void filterChanged(const QStringList& filter);

public slots:
    void setTitle(const QString& title);
    void setDir(const QString& dir);
    void setFilter(const QStringList& filter);

private:
    std::vector<std::string> filterList() const;

    brio::modularity::ContextInject<IInteractive> interactive { this };

    QString m_title;
    QString m_dir;
    QStringList m_filter;
};
} // namespace loom::uicomponents
