#include <gtest/gtest.h>

#include <memory>

#include <QQuickWindow>

#include "framework/ui/internal/graphicsapiprovider.h"
#include "framework/ui/qml/Loom/Ui/graphicstestobject.h"

#include "../uitestsupport.h"

using namespace loom::ui;

TEST(GraphicsTestObject, CreatedHoldsWhileAnyInstanceLivesAndAPaintIsRecorded)
{
    uitest::ensureUiApp();
    EXPECT_FALSE(GraphicsTestFlags::created.load());

    auto first = std::make_unique<GraphicsTestObject>();
    auto second = std::make_unique<GraphicsTestObject>();
    EXPECT_EQ(first->size(), QSizeF(1.0, 1.0));
    EXPECT_TRUE(GraphicsTestFlags::created.load());
    // The start-up check must not wait forever because one of two went.
    first.reset();
    EXPECT_TRUE(GraphicsTestFlags::created.load());

    QQuickWindow window;
    window.resize(10, 10);
    second->setParentItem(window.contentItem());
    window.grabWindow();
    EXPECT_TRUE(GraphicsTestFlags::painted.load());

    second.reset();
    EXPECT_FALSE(GraphicsTestFlags::created.load());
    EXPECT_TRUE(GraphicsTestFlags::painted.load());
}
