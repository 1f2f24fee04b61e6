#include <QCursor>
#include <QGroupBox>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "pickersfixture.h"
#include "smallviews.h"

using namespace loom::uicomponents;
using namespace uicomponentstest;

namespace {
class SizeProbe : public QuickPaintedView
{
public:
    using QuickPaintedView::QuickPaintedView;
    void paint(QPainter*) override { painted = textureSize(); }
    QSize painted;
};

QImage render(QQuickItem* item, QQuickWindow& window, const QSize& size)
{
    window.resize(size);
    item->setParentItem(window.contentItem());
    item->setSize(size);
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
}

// A widget host that records what reaches it.
class Host : public IHostedWidget
{
public:
    bool handleEvent(QEvent* event) override
    {
        types.push_back(event->type());
        if (event->type() == QEvent::MouseMove) {
            buttons = static_cast<QMouseEvent*>(event)->buttons();
        }
        return answer;
    }
    QWidget* qWidget() override { return &widget; }

    QWidget widget;
    std::vector<QEvent::Type> types;
    Qt::MouseButtons buttons = Qt::AllButtons;
    bool answer = true;
};
} // namespace

TEST_F(PickersFixture, PaintedViewsPaintIntoWholePixelTextures)
{
    QQuickWindow window;
    SizeProbe probe;
    window.resize(200, 100);
    probe.setParentItem(window.contentItem());
    probe.setSize(QSizeF(120.7, 30.2));
    window.grabWindow();
    EXPECT_EQ(probe.painted, QSize(120, 30));
    EXPECT_FALSE(probe.antialiasing());
    EXPECT_FALSE(probe.smooth());
}

TEST_F(PickersFixture, IconViewPaintsColoursIconsAndBackgrounds)
{
    QString error;
    QObject* object = create("IconView { backgroundColor: \"blue\"; icon: \"#00ff00\" }", &error);
    ASSERT_TRUE(object) << error.toStdString();
    auto* view = qobject_cast<IconView*>(object);
    QQuickWindow window;

    // A colour fills the whole item and leaves no icon.
    EXPECT_EQ(render(view, window, QSize(40, 20)).pixelColor(20, 10), QColor(Qt::green));
    EXPECT_TRUE(view->icon().value<QIcon>().isNull());

    QSignalSpy iconChanged(view, &IconView::iconChanged);
    QSignalSpy backgroundChanged(view, &IconView::backgroundColorChanged);
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    view->setIcon(QVariant::fromValue(icon));
    view->setIcon(QVariant::fromValue(icon));
    view->setBackgroundColor(Qt::blue);
    EXPECT_EQ(iconChanged.count(), 2);
    EXPECT_EQ(backgroundChanged.count(), 0);
    view->setBackgroundColor(Qt::yellow);
    EXPECT_EQ(backgroundChanged.count(), 1);

    // A small icon sits in the middle of the background.
    QImage shot = render(view, window, QSize(40, 20));
    EXPECT_EQ(shot.pixelColor(20, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::yellow));

    // A pixmap becomes the icon; an empty value paints white.
    pixmap.fill(Qt::magenta);
    view->setIcon(QVariant::fromValue(pixmap));
    EXPECT_EQ(render(view, window, QSize(40, 20)).pixelColor(20, 10), QColor(Qt::magenta));
    view->setIcon(QVariant());
    shot = render(view, window, QSize(40, 20));
    EXPECT_EQ(shot.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(PickersFixture, WidgetViewHostsItsWidget)
{
    QString error;
    auto* view = qobject_cast<WidgetView*>(create("WidgetView { width: 60; height: 30 }", &error));
    ASSERT_TRUE(view) << error.toStdString();
    QQuickWindow window;
    window.resize(100, 50);
    view->setParentItem(window.contentItem());

    // Nothing hosted: events go to the item and nothing is painted.
    QHoverEvent idle(QEvent::HoverMove, QPointF(5, 5), QPointF(5, 5), QPointF(4, 4));
    QCoreApplication::sendEvent(view, &idle);
    const QColor clear = window.grabWindow().pixelColor(40, 15);
    EXPECT_EQ(clear, window.color());

    auto host = std::make_shared<Host>();
    host->widget.setCursor(Qt::PointingHandCursor);
    host->widget.setStyleSheet("background: #00ff00");
    host->widget.setAutoFillBackground(true);
    view->setWidget(host);
    EXPECT_EQ(host->widget.size(), QSize(60, 30));
    view->setWidth(80.9);
    EXPECT_EQ(host->widget.size(), QSize(80, 30));

    QHoverEvent move(QEvent::HoverMove, QPointF(10, 10), QPointF(10, 10), QPointF(5, 5));
    QHoverEvent enter(QEvent::HoverEnter, QPointF(10, 10), QPointF(10, 10), QPointF(5, 5));
    QHoverEvent leave(QEvent::HoverLeave, QPointF(10, 10), QPointF(10, 10), QPointF(5, 5));
    EXPECT_TRUE(QCoreApplication::sendEvent(view, &enter));
    EXPECT_TRUE(QCoreApplication::sendEvent(view, &move));
    host->answer = false;
    EXPECT_FALSE(QCoreApplication::sendEvent(view, &leave));
    const std::vector<QEvent::Type> expected = { QEvent::Enter, QEvent::MouseMove, QEvent::Leave };
    EXPECT_EQ(host->types, expected);
    EXPECT_EQ(host->buttons, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);

    window.show();
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(view->hasActiveFocus());
    EXPECT_NE(std::find(host->types.begin(), host->types.end(), QEvent::MouseButtonPress), host->types.end());

    const QImage shot = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixelColor(40, 15), QColor(Qt::green));
}

TEST_F(PickersFixture, FocusListenerDropsFocusOnPressesOutsideItsItem)
{
    QString error;
    QObject* root = create(R"(Item {
        width: 200; height: 100
        property alias listener: listener
        property alias field: field
        Item { id: field; x: 10; y: 10; width: 50; height: 20; focus: true }
        FocusListener { id: listener; item: field }
    })", &error);
    ASSERT_TRUE(root) << error.toStdString();
    auto* field = root->property("field").value<QQuickItem*>();
    auto* listener = root->property("listener").value<FocusListener*>();
    ASSERT_TRUE(field && listener);
    EXPECT_EQ(listener->item(), field);

    QQuickWindow window;
    window.resize(200, 100);
    qobject_cast<QQuickItem*>(root)->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();
    field->forceActiveFocus();
    ASSERT_TRUE(field->hasActiveFocus());

    struct Case
    {
        QPoint at;
        bool keeps;
    };
    for (const Case& c : { Case { { 20, 15 }, true }, Case { { 150, 80 }, false } }) {
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, c.at);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(field->hasActiveFocus(), c.keeps) << c.at.x();
    }

    // An item that goes while the listener still watches is forgotten, not used.
    field->forceActiveFocus();
    delete field;
    EXPECT_EQ(listener->item(), nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
}

TEST_F(PickersFixture, RadioButtonGroupBoxPaintsItsCheckAsARadioIndicator)
{
    RadioButtonGroupBox box("Channels");
    box.setCheckable(true);
    box.resize(200, 80);
    QGroupBox plain("Channels");
    plain.setCheckable(true);
    plain.resize(200, 80);
    const QImage ours = box.grab().toImage();
    const QImage theirs = plain.grab().toImage();
    EXPECT_EQ(ours.size(), theirs.size());
    // The title row differs where the indicator is drawn; the rest of the box is the plain group box.
    EXPECT_NE(ours, theirs);
    EXPECT_EQ(ours.copy(0, 40, 200, 30), theirs.copy(0, 40, 200, 30));
}
