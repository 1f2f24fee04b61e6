#pragma once

#include <memory>

#include "popupviewclosecontroller.h"
#include "windowplacement.h"
#include "windowview.h"

namespace loom::uicomponents {
class PopupApplicationFilter;

// The window of a popup: frameless and transparent, placed beside its parent item on the side its
// placement policies and the free room choose, kept within the anchor item's rectangle, with an arrow
// towards the parent. While open it follows moves of the parent window and closes itself (with force) when
// its close controller says so. Main thread only.
class PopupView : public WindowView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ClosePolicies closePolicies READ closePolicies WRITE setClosePolicies NOTIFY closePoliciesChanged)
    Q_PROPERTY(QQuickItem* anchorItem READ anchorItem WRITE setAnchorItem NOTIFY anchorItemChanged)
    Q_PROPERTY(PlacementPolicies placementPolicies READ placementPolicies WRITE setPlacementPolicies NOTIFY
            placementPoliciesChanged)
    Q_PROPERTY(int popupPosition READ popupPosition WRITE setPopupPosition NOTIFY popupPositionChanged)
    Q_PROPERTY(qreal x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(qreal y READ y WRITE setY NOTIFY yChanged)
    Q_PROPERTY(bool showArrow READ showArrow WRITE setShowArrow NOTIFY showArrowChanged)
    Q_PROPERTY(int arrowX READ arrowX WRITE setArrowX NOTIFY arrowXChanged)
    Q_PROPERTY(int arrowY READ arrowY WRITE setArrowY NOTIFY arrowYChanged)
    Q_PROPERTY(int padding READ padding WRITE setPadding NOTIFY paddingChanged)

public:
    enum class ClosePolicy {
        NoAutoClose = 0x00000000,
        CloseOnPressOutsideParent = 0x00000001,
    };
    Q_DECLARE_FLAGS(ClosePolicies, ClosePolicy)
    Q_FLAG(ClosePolicies)

    enum class PlacementPolicy {
        Default = 0x00000000,
        PreferBelow = 0x00000001,
        PreferAbove = 0x00000002,
        PreferLeft = 0x00000004,
        PreferRight = 0x00000008,
        IgnoreFit = PreferBelow | PreferAbove | PreferLeft | PreferRight,
    };
    Q_DECLARE_FLAGS(PlacementPolicies, PlacementPolicy)
    Q_FLAG(PlacementPolicies)

    explicit PopupView(QObject* parent = nullptr);
    ~PopupView() override;

    ClosePolicies closePolicies() const { return m_closePolicies; }
    QQuickItem* anchorItem() const { return m_anchorItem; }
    PlacementPolicies placementPolicies() const { return m_placementPolicies; }
    int popupPosition() const { return m_popupPosition; }
    qreal x() const { return m_x; }
    qreal y() const { return m_y; }
    bool showArrow() const { return m_showArrow; }
    int arrowX() const { return m_arrowX; }
    int arrowY() const { return m_arrowY; }
    int padding() const { return m_padding; }

    Q_INVOKABLE void close(bool force) override;
    Q_INVOKABLE void repositionWindowIfNeed() override;

    PopupViewCloseController* closeController() const { return m_closeController.get(); }

public slots:
    void setParentItem(QQuickItem* parent) override;
    void setClosePolicies(loom::uicomponents::PopupView::ClosePolicies closePolicies);
    void setAnchorItem(QQuickItem* anchorItem);
    void setPlacementPolicies(loom::uicomponents::PopupView::PlacementPolicies placementPolicies);
    void setPopupPosition(int position);
    void setX(qreal x);
    void setY(qreal y);
    void setShowArrow(bool showArrow);
    void setArrowX(int arrowX);
    void setArrowY(int arrowY);
    void setPadding(int padding);

signals:
    void closePoliciesChanged(loom::uicomponents::PopupView::ClosePolicies closePolicies);
    void anchorItemChanged(QQuickItem* anchorItem);
    void placementPoliciesChanged(loom::uicomponents::PopupView::PlacementPolicies placementPolicies);
    void popupPositionChanged(int position);
    void xChanged(qreal x);
    void yChanged(qreal y);
    void showArrowChanged(bool showArrow);
    void arrowXChanged(int arrowX);
    void arrowYChanged(int arrowY);
    void paddingChanged(int padding);

protected:
    void initView() override;
    void beforeOpen() override;
    void onHidden() override;
    void updateGeometry() override;
    virtual void updateContentPosition();

    QRectF anchorGeometry() const;

private:
    void initCloseController();

    qreal m_x = 0;
    qreal m_y = 0;
    ClosePolicies m_closePolicies = ClosePolicy::CloseOnPressOutsideParent;
    QPointer<QQuickItem> m_anchorItem;
    PlacementPolicies m_placementPolicies = PlacementPolicy::Default;
    int m_popupPosition = PopupPosition::Bottom;
    bool m_showArrow = false;
    int m_arrowX = 0;
    int m_arrowY = 0;
    int m_padding = 0;
    std::unique_ptr<PopupViewCloseController> m_closeController;
    QObject* m_applicationFilter = nullptr;
};
} // namespace loom::uicomponents

Q_DECLARE_OPERATORS_FOR_FLAGS(loom::uicomponents::PopupView::ClosePolicies)
Q_DECLARE_OPERATORS_FOR_FLAGS(loom::uicomponents::PopupView::PlacementPolicies)
