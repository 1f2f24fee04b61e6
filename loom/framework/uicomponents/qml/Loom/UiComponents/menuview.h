#pragma once

#include "popupview.h"

namespace loom::uicomponents {
// The window of a menu or submenu: sized from what its QML content asks for, below or above its parent (on
// its right as a last resort), submenus beside their item, cascading left without room on the right,
// shortened when it does not fit, and kept on its side while the user searches. Main thread only.
class MenuView : public PopupView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isSearchable READ isSearchable WRITE setIsSearchable NOTIFY isSearchableChanged)
    Q_PROPERTY(bool isSearching READ isSearching WRITE setIsSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(int viewMargins READ viewMargins CONSTANT)
    Q_PROPERTY(int contentWidth READ contentWidth WRITE setContentWidth NOTIFY contentWidthChanged)
    Q_PROPERTY(int contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(int desiredHeight READ desiredHeight WRITE setDesiredHeight NOTIFY desiredHeightChanged)
    Q_PROPERTY(int desiredWidth READ desiredWidth WRITE setDesiredWidth NOTIFY desiredWidthChanged)
    Q_PROPERTY(Qt::AlignmentFlag cascadeAlign READ cascadeAlign WRITE setCascadeAlign NOTIFY cascadeAlignChanged)

public:
    explicit MenuView(QObject* parent = nullptr);

    bool isSearchable() const { return m_isSearchable; }
    bool isSearching() const { return m_isSearching; }
    int viewMargins() const { return 4; }
    int desiredHeight() const { return m_desiredHeight; }
    int desiredWidth() const { return m_desiredWidth; }
    Qt::AlignmentFlag cascadeAlign() const { return m_cascadeAlign; }

public slots:
    void setIsSearchable(bool searchable);
    void setIsSearching(bool searching);
    void setDesiredHeight(int height);
    void setDesiredWidth(int width);
    void setCascadeAlign(Qt::AlignmentFlag cascadeAlign);

signals:
    void isSearchableChanged();
    void isSearchingChanged();
    void desiredHeightChanged();
    void desiredWidthChanged();
    void cascadeAlignChanged(Qt::AlignmentFlag cascadeAlign);

protected:
    void componentComplete() override;
    void updateGeometry() override;
    QRect viewGeometry() const override;
    void updateContentPosition() override;

private:
    QQuickItem* parentMenuContentItem() const;
    void postReposition();

    bool m_isSearchable = false;
    bool m_isSearching = false;
    int m_desiredHeight = -1;
    int m_desiredWidth = -1;
    Qt::AlignmentFlag m_cascadeAlign = Qt::AlignRight;
};

// The window of a dropdown list: opened with its current item over the control, then pushed into the anchor.
class DropdownView : public PopupView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int focusItemY READ focusItemY WRITE setFocusItemY NOTIFY focusItemYChanged)

public:
    explicit DropdownView(QObject* parent = nullptr);

    int focusItemY() const { return m_focusItemY; }

public slots:
    void setFocusItemY(int y);

signals:
    void focusItemYChanged();

protected:
    void updateGeometry() override;

private:
    int m_focusItemY = -1;
};
} // namespace loom::uicomponents
