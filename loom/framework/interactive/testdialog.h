#pragma once

#include <QString>

#include "framework/ui/view/widgetdialog.h"

class QLabel;

namespace loom::interactive {
// The developer tools' widget dialog: exercises creation by URI, properties from the query
// ("title"), modality and the close paths (OK, Cancel, Escape, the close button).
class TestDialog : public loom::ui::WidgetDialog
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    explicit TestDialog(QWidget* parent = nullptr);

    QString title() const { return m_title; }

public slots:
    void setTitle(const QString& title);

signals:
    void titleChanged(const QString& title);

private:
    QLabel* m_testParam = nullptr;
    QString m_title;
};
} // namespace loom::interactive

// Made by the meta-type system from a registered URI.
Q_DECLARE_METATYPE(loom::interactive::TestDialog)
