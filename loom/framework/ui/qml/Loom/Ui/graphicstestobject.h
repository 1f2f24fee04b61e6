#pragma once

#include <atomic>

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace loom::ui {
// A 1×1 item that proves the scene graph draws: the start-up graphics check waits for its first paint.
class GraphicsTestObject : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit GraphicsTestObject(QQuickItem* parent = nullptr);
    ~GraphicsTestObject() override;

    // On the render thread, while the main thread waits.
    void paint(QPainter* painter) override;

private:
    // The check's "created" holds while any instance lives, not just the last one made.
    static std::atomic<int> s_instances;
};
} // namespace loom::ui
