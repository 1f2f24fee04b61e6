#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QRect>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/interactive/iinteractive.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/inavigation.h"
#include "framework/ui/inavigationcontroller.h"
#include "framework/ui/iuiconfiguration.h"

class QQuickView;
class QScreen;

namespace loom::uicomponents {
// Base of the views that show one QML content item in a top-level window of their own (popups, menus,
// dropdowns, dialogs). The window is made when the QML component completes and lives as long as the view.
// `open` places it (the subclass's `updateGeometry`), shows it transient for a parent window and hands the
// focus to it; when the window hides, `closed` follows and keyboard navigation goes back to the control
// that had it. A missing service (navigation, interactive, main window) is logged and skipped.
// Main thread only.
class WindowView : public QObject, public QQmlParserStatus, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("Not creatable as it is abstract base class")

    Q_PROPERTY(QQuickItem* parent READ parentItem WRITE setParentItem NOTIFY parentItemChanged)
    Q_PROPERTY(QQuickItem* contentItem READ contentItem WRITE setContentItem NOTIFY contentItemChanged)
    Q_PROPERTY(int contentWidth READ contentWidth WRITE setContentWidth NOTIFY contentWidthChanged)
    Q_PROPERTY(int contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(QWindow* window READ window NOTIFY windowChanged)
    Q_PROPERTY(QWindow* parentWindow READ parentWindow WRITE setParentWindow NOTIFY parentWindowChanged)
    Q_PROPERTY(bool isOpened READ isOpened NOTIFY isOpenedChanged)
    Q_PROPERTY(OpenPolicies openPolicies READ openPolicies WRITE setOpenPolicies NOTIFY openPoliciesChanged)
    Q_PROPERTY(bool isContentReady READ isContentReady WRITE setIsContentReady NOTIFY isContentReadyChanged)
    Q_PROPERTY(bool activateParentOnClose READ activateParentOnClose WRITE setActivateParentOnClose NOTIFY
            activateParentOnCloseChanged)
    Q_PROPERTY(FocusPolicies focusPolicies READ focusPolicies WRITE setFocusPolicies NOTIFY focusPoliciesChanged)

public:
    enum class OpenPolicy {
        Default = 0x00000000,
        NoActivateFocus = 0x00000001,
        OpenOnContentReady = 0x00000002,
    };
    Q_DECLARE_FLAGS(OpenPolicies, OpenPolicy)
    Q_FLAG(OpenPolicies)

    enum class FocusPolicy {
        NoFocus = 0x00000000,
        TabFocus = 0x00000001,
        ClickFocus = 0x00000002,
        DefaultFocus = TabFocus | ClickFocus,
    };
    Q_DECLARE_FLAGS(FocusPolicies, FocusPolicy)
    Q_FLAG(FocusPolicies)

    explicit WindowView(QObject* parent = nullptr);
    ~WindowView() override;

    QQuickItem* parentItem() const;
    QQuickItem* contentItem() const { return m_contentItem; }
    int contentWidth() const { return m_contentWidth; }
    int contentHeight() const { return m_contentHeight; }
    QWindow* window() const;
    QWindow* parentWindow() const { return m_parentWindow; }
    bool isOpened() const;
    OpenPolicies openPolicies() const { return m_openPolicies; }
    bool isContentReady() const { return m_isContentReady; }
    bool activateParentOnClose() const { return m_activateParentOnClose; }
    FocusPolicies focusPolicies() const { return m_focusPolicies; }
    ui::INavigationControl* navigationParentControl() const { return m_navigationParentControl; }
    QRect geometry() const;

    QQmlEngine* engine() const;
    // The screen rectangle views place their windows in: the parent window's screen (else the primary
    // one), whole while the main window is full screen, without panels otherwise.
    QRect currentScreenGeometry() const;
    // Applies the size as the content size of the window.
    void updateSize(const QSize& size);

    Q_INVOKABLE void forceActiveFocus();
    Q_INVOKABLE void open();
    Q_INVOKABLE virtual void close(bool force);
    Q_INVOKABLE void close() { close(false); }
    Q_INVOKABLE void toggleOpened();

    virtual void repositionWindowIfNeed() { }

public slots:
    void setEngine(QQmlEngine* engine);
    virtual void setParentItem(QQuickItem* parent);
    void setContentItem(QQuickItem* content);
    void setContentWidth(int contentWidth);
    void setContentHeight(int contentHeight);
    void setOpenPolicies(loom::uicomponents::WindowView::OpenPolicies openPolicies);
    void setNavigationParentControl(loom::ui::INavigationControl* parentNavigationControl);
    void setActivateParentOnClose(bool activateParentOnClose);
    void setFocusPolicies(loom::uicomponents::WindowView::FocusPolicies policies);
    void setParentWindow(QWindow* window);
    void setIsContentReady(bool ready);

signals:
    void parentItemChanged();
    void contentItemChanged();
    void contentWidthChanged();
    void contentHeightChanged();
    void windowChanged();
    void openPoliciesChanged(loom::uicomponents::WindowView::OpenPolicies openPolicies);
    void navigationParentControlChanged(loom::ui::INavigationControl* navigationParentControl);
    void isOpenedChanged();
    void opened();
    void aboutToClose(QObject* closeEvent);
    void closed(bool force);
    void activateParentOnCloseChanged(bool activateParentOnClose);
    void focusPoliciesChanged();
    void isContentReadyChanged();
    void parentWindowChanged();

protected:
    void classBegin() override { }
    void componentComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void initView();
    virtual void beforeOpen() { }
    virtual void afterShow() { }
    virtual void onHidden();
    virtual void updateGeometry() = 0;
    virtual QRect viewGeometry() const;

    QQuickView* view() const { return m_view; }
    QScreen* resolveScreen() const;

    brio::modularity::GlobalInject<ui::IUiConfiguration> uiConfiguration;
    brio::modularity::ContextInject<IInteractive> interactive { this };
    brio::modularity::ContextInject<ui::IMainWindow> mainWindow { this };
    brio::modularity::ContextInject<ui::INavigationController> navigationController { this };

    QPointF m_globalPos;
    bool m_resizable = false;

private:
    void init();
    void doOpen();
    void resolveParentWindow();
    void resolveNavigationParentControl();
    void showView();
    void onContentImplicitWidthChanged();
    void onContentImplicitHeightChanged();

    QQmlEngine* m_engine = nullptr;
    QPointer<QWindow> m_parentWindow;
    QQuickView* m_view = nullptr;
    QPointer<QQuickItem> m_contentItem;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    OpenPolicies m_openPolicies = OpenPolicy::Default;
    bool m_openPending = false;
    bool m_isContentReady = false;
    FocusPolicies m_focusPolicies = FocusPolicy::DefaultFocus;
    bool m_activateParentOnClose = true;
    ui::INavigationControl* m_navigationParentControl = nullptr;
    QMetaObject::Connection m_navigationControlDestroyed;
    QMetaObject::Connection m_parentVisibility;
    bool m_forceClosed = false;
};
} // namespace loom::uicomponents

Q_DECLARE_OPERATORS_FOR_FLAGS(loom::uicomponents::WindowView::OpenPolicies)
Q_DECLARE_OPERATORS_FOR_FLAGS(loom::uicomponents::WindowView::FocusPolicies)
