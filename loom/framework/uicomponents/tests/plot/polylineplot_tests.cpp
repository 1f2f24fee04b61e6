#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "framework/uicomponents/qml/Loom/UiComponents/polylineplot.h"
#include "uicomponentsfixture.h"

void qml_register_types_Loom_UiComponents();

using loom::uicomponents::PolylinePlot;

namespace {
[[gnu::used]] void (*const keepUiComponentsTypes)() = &qml_register_types_Loom_UiComponents;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A 200 x 100 plot over 0..1 on both axes with y up and no line inset, so a value (x, y) sits at pixel
// (200 x, 100 - 100 y); in a shown window drawn by the software renderer, with a host that writes every
// announced edit back into the points, as the clip-gain and curve editors do.
class PolylinePlotTest : public uicomponentstest::UiComponentsFixture
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        window = std::make_unique<QQuickWindow>();
        window->resize(240, 140);
        QString error;
        plot = qobject_cast<PolylinePlot*>(create("PolylinePlot {\n"
                                                  "  width: 200; height: 100\n"
                                                  "  yAxisInverse: false; lineWidth: 0; lineColor: \"#ff0000\"\n"
                                                  "  drawBackground: false\n"
                                                  "  standardPointStyle.centerRadius: 4\n"
                                                  "  standardPointStyle.centerColor: \"#0000ff\"\n"
                                                  "  Component.onCompleted: init()\n"
                                                  "}",
                                                  &error));
        ASSERT_NE(plot, nullptr) << error.toStdString();
        plot->setParentItem(window->contentItem());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        objects.clear();
        window.reset();
        UiComponentsFixture::TearDown();
    }

    void host()
    {
        QObject::connect(plot, &PolylinePlot::pointMoved, plot, [this](int index, double x, double y, bool) {
            QList<QPointF> points = plot->points();
            ASSERT_TRUE(index >= 0 && index < points.size());
            points[index] = QPointF(x, y);
            plot->setPoints(points);
        });
        QObject::connect(plot, &PolylinePlot::pointAdded, plot, [this](double x, double y, bool completed) {
            if (completed) {
                return;
            }
            QList<QPointF> points = plot->points();
            auto at = std::find_if(points.begin(), points.end(), [x](const QPointF& p) { return p.x() > x; });
            points.insert(at, QPointF(x, y));
            plot->setPoints(points);
        });
    }

    std::unique_ptr<QQuickWindow> window;
    PolylinePlot* plot = nullptr;
};

// Pixels of the line's red among the rendered plot's.
int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < 100 && y < image.height(); ++y) {
        for (int x = 0; x < 200 && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += (c.red() > 150 && c.green() < 150 && c.blue() < 150) ? 1 : 0;
        }
    }
    return count;
}

struct DrawCase {
    const char* name;
    QList<QPointF> points;
    double xFrom, xTo, yFrom, yTo;
    QSizeF size;
    bool lineShown;
};
} // namespace

TEST_F(PolylinePlotTest, BadInputDrawsWithoutCrashing)
{
    const DrawCase cases[] = {
        { "ordinary", { { 0.2, 0.2 }, { 0.8, 0.8 } }, 0, 1, 0, 1, { 200, 100 }, true },
        { "unsorted points", { { 0.8, 0.8 }, { 0.1, 0.5 }, { 0.4, 0.2 } }, 0, 1, 0, 1, { 200, 100 }, true },
        { "NaN coordinates", { { NaN, 0.5 }, { 0.5, NaN }, { 0.7, 0.3 } }, 0, 1, 0, 1, { 200, 100 }, false },
        { "NaN range", { { 0.5, 0.5 } }, NaN, 1, 0, NaN, { 200, 100 }, false },
        { "equal x range", { { 0.5, 0.5 } }, 0.5, 0.5, 0, 1, { 200, 100 }, true },
        { "equal y range", { { 0.5, 0.5 } }, 0, 1, 2, 2, { 200, 100 }, true },
        { "reversed ranges", { { 0.2, 0.2 }, { 0.8, 0.9 } }, 1, 0, 1, 0, { 200, 100 }, true },
        { "infinite range", { { 0.5, 0.5 } }, -INFINITY, INFINITY, 0, 1, { 200, 100 }, false },
        { "zero size", { { 0.5, 0.5 } }, 0, 1, 0, 1, { 0, 0 }, false },
        { "no points", {}, 0, 1, 0, 1, { 200, 100 }, true },
        { "one point", { { 0.5, 0.5 } }, 0, 1, 0, 1, { 200, 100 }, true },
    };
    plot->setLineWidth(2);
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        plot->setSize(c.size);
        plot->setXRangeFrom(c.xFrom);
        plot->setXRangeTo(c.xTo);
        plot->setYRangeFrom(c.yFrom);
        plot->setYRangeTo(c.yTo);
        plot->setPoints(c.points);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        if (c.lineShown) {
            EXPECT_GT(redPixels(image), 150);
        } else if (c.size.isEmpty()) {
            EXPECT_EQ(redPixels(image), 0);
        }
        (void)plot->pointIndexAt(QPointF(100, 50));
        (void)plot->isNearLine(QPointF(100, 50));
        plot->setPoints({});
        plot->setXRangeFrom(0);
        plot->setXRangeTo(1);
        plot->setYRangeFrom(0);
        plot->setYRangeTo(1);
    }
}

TEST_F(PolylinePlotTest, SplitAxisPutsTheSplitValueAtItsHeight)
{
    plot->setYRangeFrom(0);
    plot->setYRangeTo(2);
    plot->setYSplitValue(1.5);
    plot->setYSplitNormalized(0.5);
    const struct {
        double value;
        double height;
    } rows[] = { { 0, 0 }, { 0.75, 0.25 }, { 1.5, 0.5 }, { 1.75, 0.75 }, { 2, 1 }, { 5, 1 } };
    for (const auto& row : rows) {
        EXPECT_NEAR(plot->valueToNormalized({ 0, row.value }).y(), row.height, 1e-12) << row.value;
        if (row.value <= 2) {
            EXPECT_NEAR(plot->normalizedToValue({ 0, row.height }).y(), row.value, 1e-12) << row.value;
        }
    }
    plot->setYAxisInverse(true);
    EXPECT_NEAR(plot->valueToNormalized({ 0, 0.75 }).y(), 0.75, 1e-12);
}

TEST_F(PolylinePlotTest, DraggingAHandleAnnouncesItsMoves)
{
    host();
    plot->setPoints({ { 0.2, 0.5 }, { 0.5, 0.5 }, { 0.8, 0.5 } });
    QSignalSpy moved(plot, &PolylinePlot::pointMoved);
    QSignalSpy finished(plot, &PolylinePlot::interactionFinished);

    const struct {
        const char* name;
        int moveBy;
        int intermediate;
        bool committed;
    } rows[] = { { "click", 0, 0, false }, { "below the threshold", 2, 1, false }, { "drag", 10, 1, true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        moved.clear();
        finished.clear();
        plot->setPoints({ { 0.2, 0.5 }, { 0.5, 0.5 }, { 0.8, 0.5 } });
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(100, 50));
        if (row.moveBy) {
            QTest::mouseMove(window.get(), QPoint(100, 50 - row.moveBy));
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(100, 50 - row.moveBy));
        ASSERT_EQ(moved.size(), row.intermediate + (row.committed ? 1 : 0));
        if (row.committed) {
            EXPECT_EQ(moved.last().at(0).toInt(), 1);
            EXPECT_NEAR(moved.last().at(2).toDouble(), 0.6, 1e-9);
            EXPECT_TRUE(moved.last().at(3).toBool());
        }
        EXPECT_EQ(finished.size(), 1);
        EXPECT_NEAR(plot->points().at(1).y(), 0.5 + row.moveBy / 100.0, 1e-9);
    }
}

TEST_F(PolylinePlotTest, DraggedXSnapsNextToANeighbour)
{
    host();
    const struct {
        const char* name;
        bool snap;
        double threshold;
        QList<QPointF> points;
        QPoint press, to;
        double x;
    } rows[] = {
        { "next neighbour", true, 7, { { 0.2, 0.5 }, { 0.5, 0.5 }, { 0.8, 0.5 } }, { 100, 50 }, { 155, 30 }, 0.8 - 1e-9 },
        { "previous wins", true, 20, { { 0.2, 0.5 }, { 0.25, 0.5 }, { 0.3, 0.5 } }, { 50, 50 }, { 45, 30 }, 0.2 + 1e-9 },
        { "snapping off", false, 7, { { 0.2, 0.5 }, { 0.5, 0.5 }, { 0.8, 0.5 } }, { 100, 50 }, { 155, 30 }, 0.775 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        plot->setIsSnapEnabled(row.snap);
        plot->setSnapThresholdPx(row.threshold);
        plot->setPoints(row.points);
        QSignalSpy moved(plot, &PolylinePlot::pointMoved);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, row.press);
        QTest::mouseMove(window.get(), row.to);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, row.to);
        ASSERT_EQ(moved.size(), 2);
        EXPECT_EQ(moved.last().at(0).toInt(), 1);
        EXPECT_DOUBLE_EQ(moved.last().at(1).toDouble(), row.x);
        EXPECT_NEAR(moved.last().at(2).toDouble(), 0.7, 1e-9);
        EXPECT_TRUE(moved.last().at(3).toBool());
    }
}

TEST_F(PolylinePlotTest, PressOnTheLineAddsAPointThatTheDragThenHolds)
{
    host();
    plot->setPoints({ { 0.2, 0.5 }, { 0.8, 0.5 } });
    QSignalSpy added(plot, &PolylinePlot::pointAdded);
    QSignalSpy moved(plot, &PolylinePlot::pointMoved);
    QSignalSpy finished(plot, &PolylinePlot::interactionFinished);

    // 5 px off the line: the new point lies on the line under the pointer.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(100, 45));
    ASSERT_EQ(added.size(), 1);
    EXPECT_NEAR(added.at(0).at(0).toDouble(), 0.5, 1e-9);
    EXPECT_NEAR(added.at(0).at(1).toDouble(), 0.5, 1e-9);
    EXPECT_FALSE(added.at(0).at(2).toBool());
    ASSERT_EQ(plot->points().size(), 3);

    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(100, 45));
    ASSERT_EQ(added.size(), 2);
    EXPECT_TRUE(added.at(1).at(2).toBool());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(moved.isEmpty());

    // On the line again, dragged: the moves hold the new point, which sits at index 2 of four.
    added.clear();
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(140, 50));
    QTest::mouseMove(window.get(), QPoint(140, 20));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(140, 20));
    EXPECT_EQ(added.size(), 1);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved.last().at(0).toInt(), 2);
    EXPECT_TRUE(moved.last().at(3).toBool());
    EXPECT_NEAR(plot->points().at(2).y(), 0.8, 1e-9);
}

TEST_F(PolylinePlotTest, DoubleClickRemovesAndOtherButtonsAreLeftAlone)
{
    plot->setPoints({ { 0.2, 0.5 }, { 0.5, 0.5 }, { 0.8, 0.5 } });
    QSignalSpy removed(plot, &PolylinePlot::pointRemoved);
    QSignalSpy moved(plot, &PolylinePlot::pointMoved);
    QSignalSpy finished(plot, &PolylinePlot::interactionFinished);

    QTest::mousePress(window.get(), Qt::RightButton, {}, QPoint(160, 50));
    QTest::mouseRelease(window.get(), Qt::RightButton, {}, QPoint(160, 50));
    EXPECT_TRUE(finished.isEmpty());

    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(160, 50));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(removed.at(0).at(1).toBool());
    EXPECT_TRUE(moved.isEmpty());
}

TEST_F(PolylinePlotTest, CancelActionAbandonsTheDrag)
{
    plot->setPoints({ { 0.2, 0.5 }, { 0.5, 0.5 }, { 0.8, 0.5 } });
    QSignalSpy cancelled(plot, &PolylinePlot::dragCancelled);
    QSignalSpy moved(plot, &PolylinePlot::pointMoved);
    QSignalSpy finished(plot, &PolylinePlot::interactionFinished);

    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(window.get(), QPoint(100, 30));
    EXPECT_TRUE(plot->hasActivePoint());
    dispatcher->dispatch("action://cancel");
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_NE(plot->cursor().shape(), Qt::CrossCursor);

    QTest::mouseMove(window.get(), QPoint(100, 20));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(moved.size(), 1);
    EXPECT_TRUE(finished.isEmpty());

    dispatcher->dispatch("action://cancel");
    EXPECT_EQ(cancelled.size(), 2);
}

TEST_F(PolylinePlotTest, HoverShowsTheGhostPointOnTheLine)
{
    plot->setPoints({ { 0.2, 0.5 }, { 0.8, 0.5 } });
    plot->ghostPointStyle()->setCenterRadius(5);
    plot->ghostPointStyle()->setCenterColor(Qt::green);
    auto greenAround = [this](int x) {
        const QImage image = window->grabWindow();
        int count = 0;
        for (int y = 40; y < 60; ++y) {
            for (int dx = -6; dx <= 6; ++dx) {
                const QColor c = image.pixelColor(x + dx, y);
                count += (c.green() > 200 && c.red() < 80 && c.blue() < 80) ? 1 : 0;
            }
        }
        return count;
    };

    QTest::mouseMove(window.get(), QPoint(100, 90));
    EXPECT_NE(plot->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(greenAround(100), 0);

    QTest::mouseMove(window.get(), QPoint(100, 46));
    EXPECT_EQ(plot->cursor().shape(), Qt::CrossCursor);
    EXPECT_GT(greenAround(100), 20);
    EXPECT_FALSE(plot->hasActivePoint());

    QTest::mouseMove(window.get(), QPoint(40, 48));
    EXPECT_TRUE(plot->hasActivePoint());
    EXPECT_NEAR(plot->activePointX(), 40, 1e-9);
    EXPECT_NEAR(plot->activePointY(), 50, 1e-9);
    EXPECT_NEAR(plot->activePointValue(), 0.5, 1e-12);
}

TEST_F(PolylinePlotTest, WithoutPointsTheBaselineFollowsTheDefaultValue)
{
    QSignalSpy added(plot, &PolylinePlot::pointAdded);
    plot->setDefaultValue(0.25);
    EXPECT_NEAR(plot->baselineN(), 0.25, 1e-12);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(60, 74));
    ASSERT_EQ(added.size(), 1);
    EXPECT_NEAR(added.at(0).at(0).toDouble(), 0.3, 1e-9);
    EXPECT_NEAR(added.at(0).at(1).toDouble(), 0.25, 1e-9);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(60, 74));
}
