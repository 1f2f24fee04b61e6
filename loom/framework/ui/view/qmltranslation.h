#pragma once

#include <QObject>
#include <QString>

namespace loom::ui {
// Its `translate` is the global function `qsTrc` of every QML engine.
class QmlTranslation : public QObject
{
    Q_OBJECT

public:
    explicit QmlTranslation(QObject* parent);

    Q_INVOKABLE QString translate(
        const QString& context, const QString& text, const QString& disambiguation = QString(), int n = -1) const;
};
} // namespace loom::ui
