#include "framework/ui/qml/Loom/Ui/graphicstestobject.h"

#include "brio/logger/log.h"

#include "framework/ui/internal/graphicsapiprovider.h"

using namespace loom::ui;

std::atomic<int> GraphicsTestObject::s_instances { 0 };

GraphicsTestObject::GraphicsTestObject(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setWidth(1.0);
    setHeight(1.0);
    s_instances.fetch_add(1);
    GraphicsTestFlags::created.store(true);
}

GraphicsTestObject::~GraphicsTestObject()
{
    if (s_instances.fetch_sub(1) == 1) {
        GraphicsTestFlags::created.store(false);
    }
}

void GraphicsTestObject::paint(QPainter*)
{
    LOGD() << "painted, graphics api: " << GraphicsApiProvider::graphicsApiName();
    GraphicsTestFlags::painted.store(true);
}
