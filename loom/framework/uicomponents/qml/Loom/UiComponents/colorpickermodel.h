#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/interactive/iinteractive.h"

namespace loom::uicomponents {
// The model behind a colour swatch: opens the colour dialog and reports its outcome later as exactly one
// of `colorSelected` or `selectRejected`; a model destroyed before then hears nothing. Main thread only.
class ColorPickerModel : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ColorPickerModel(QObject* parent = nullptr);

    Q_INVOKABLE void selectColor(const QColor& currentColor, bool allowAlpha = false);

signals:
    void colorSelected(const QColor& color);
    void selectRejected();

private:
    brio::modularity::ContextInject<IInteractive> interactive { this };
};
} // namespace loom::uicomponents
