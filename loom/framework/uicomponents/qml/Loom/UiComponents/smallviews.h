#pragma once

#include <memory>

#include <QColor>
#include <QGroupBox>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QWidget;

namespace loom::uicomponents {
// Base of the QML items painted with QPainter: the texture follows the item's whole-pixel size.
class QuickPaintedView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Not creatable as it is abstract base class")

public:
    explicit QuickPaintedView(QQuickItem* parent = nullptr);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
};

// Shows an icon, a pixmap or a plain colour, on an optional background colour.
class IconView : public QuickPaintedView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)

public:
    explicit IconView(QQuickItem* parent = nullptr);

    QVariant icon() const { return QVariant::fromValue(m_icon); }
    QColor backgroundColor() const { return m_backgroundColor; }

    void paint(QPainter* painter) override;

public slots:
    void setIcon(const QVariant& val);
    void setBackgroundColor(const QColor& color);

signals:
    void iconChanged(const QVariant& icon);
    void backgroundColorChanged(const QColor& color);

private:
    QColor m_iconColor;
    QColor m_backgroundColor;
    QIcon m_icon;
};

// What a widget host gives a WidgetView: the widget to paint and size, and its event handling (true when
// the widget took the event and needs a repaint).
class IHostedWidget
{
public:
    virtual ~IHostedWidget() = default;
    virtual bool handleEvent(QEvent* event) = 0;
    virtual QWidget* qWidget() = 0;
};

// Hosts a widget in a QML item: paints it, keeps it the item's size and hands it the item's input.
class WidgetView : public QuickPaintedView
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WidgetView(QQuickItem* parent = nullptr);

    void setWidget(std::shared_ptr<IHostedWidget> widget);

    void paint(QPainter* painter) override;

protected:
    void componentComplete() override;
    bool event(QEvent* event) override;

private:
    void updateSize();

    std::shared_ptr<IHostedWidget> m_widget;
};

// Takes the keyboard focus from its item when the mouse is pressed outside it. It watches the application
// only while the item has active focus; an item destroyed meanwhile is simply forgotten.
class FocusListener : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)

public:
    explicit FocusListener(QObject* parent = nullptr);

    QQuickItem* item() const { return m_item; }

public slots:
    void setItem(QQuickItem* item);

signals:
    void itemChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActiveFocusChanged(bool focused);

    QPointer<QQuickItem> m_item;
};

// A group box whose check box is drawn as a radio button.
class RadioButtonGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioButtonGroupBox(QWidget* parent = nullptr);
    explicit RadioButtonGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
} // namespace loom::uicomponents
