#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The four inner margins of a legacy table or tree view style; each side notifies only a real change.
class QQuickPadding1 : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Padding)
    Q_PROPERTY(int left READ left WRITE setLeft NOTIFY leftChanged)
    Q_PROPERTY(int top READ top WRITE setTop NOTIFY topChanged)
    Q_PROPERTY(int right READ right WRITE setRight NOTIFY rightChanged)
    Q_PROPERTY(int bottom READ bottom WRITE setBottom NOTIFY bottomChanged)

public:
    explicit QQuickPadding1(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    int left() const { return m_left; }
    int top() const { return m_top; }
    int right() const { return m_right; }
    int bottom() const { return m_bottom; }

signals:
    void leftChanged();
    void topChanged();
    void rightChanged();
    void bottomChanged();

public slots:
    void setLeft(int arg) { assign(m_left, arg, &QQuickPadding1::leftChanged); }
    void setTop(int arg) { assign(m_top, arg, &QQuickPadding1::topChanged); }
    void setRight(int arg) { assign(m_right, arg, &QQuickPadding1::rightChanged); }
    void setBottom(int arg) { assign(m_bottom, arg, &QQuickPadding1::bottomChanged); }

private:
    void assign(int& side, int value, void (QQuickPadding1::*changed)())
    {
        if (side != value) {
            side = value;
            emit(this->*changed)();
        }
    }

    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
};
