#include "framework/ui/qml/Loom/Ui/graphicstestobject.h"

#include "brio/logger/log.h"

#include "framework/ui/internal/graphicsapiprovider.h"

using namespace loom::ui;

GraphicsTestObject::GraphicsTestObject(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setWidth(1.0);
    setHeight(1.0);
    GraphicsTestFlags::created.store(true);
}

GraphicsTestObject::~GraphicsTestObject()
{
    GraphicsTestFlags::created.store(false);
}

void GraphicsTestObject::paint(QPainter*)
{
    LOGD() << "painted, graphics api: " << GraphicsApiProvider::graphicsApiName();
    GraphicsTestFlags::painted.store(true);
}
