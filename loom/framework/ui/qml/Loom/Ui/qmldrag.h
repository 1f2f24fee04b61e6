#pragma once

#include <memory>

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/ui/dragdata.h"
#include "framework/ui/idragcontroller.h"

namespace loom::ui {
// A drag source for drags inside the program: QML fills its mime data as a map, and activating it
// hands the data to the window's drag controller, which then shares it. Also usable as an attached
// object (CppDrag.active, CppDrag.mimeData). Main thread only.
class QmlDrag : public QObject, public brio::modularity::Contextable
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CppDrag)
    QML_ATTACHED(QmlDrag)

    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QVariantMap mimeData READ mimeData WRITE setMimeData NOTIFY mimeDataChanged FINAL)

public:
    explicit QmlDrag(QObject* parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);

    QVariantMap mimeData() const;
    // Adds or replaces the named formats; the others stay.
    void setMimeData(const QVariantMap& data);

    static QmlDrag* qmlAttachedProperties(QObject* object);

signals:
    void activeChanged();
    void mimeDataChanged();

private:
    void startDrag();
    void endDrag();

    brio::modularity::ContextInject<IDragController> m_dragController { this };
    std::shared_ptr<DragData> m_data = std::make_shared<DragData>();
    bool m_active = false;
};
} // namespace loom::ui
