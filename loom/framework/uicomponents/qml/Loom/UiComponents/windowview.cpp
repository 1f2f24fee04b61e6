#include "windowview.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
constexpr int MAX_WINDOW_SIZE = 16777215;
}

WindowView::WindowView(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

WindowView::~WindowView() = default;

QQuickItem* WindowView::parentItem() const
{
    return qobject_cast<QQuickItem*>(QObject::parent());
}

QWindow* WindowView::window() const
{
    return m_view;
}

bool WindowView::isOpened() const
{
    return m_view && m_view->isVisible();
}

QRect WindowView::geometry() const
{
    return m_view ? m_view->geometry() : QRect();
}

QQmlEngine* WindowView::engine() const
{
    if (m_engine) {
        return m_engine;
    }
    return qmlEngine(this);
}

void WindowView::setEngine(QQmlEngine* engine)
{
    m_engine = engine;
}

void WindowView::setParentItem(QQuickItem* parent)
{
    if (parentItem() == parent) {
        return;
    }
    QObject::setParent(parent);
    emit parentItemChanged();
}

void WindowView::setContentItem(QQuickItem* content)
{
    if (m_contentItem == content) {
        return;
    }
    m_contentItem = content;
    emit contentItemChanged();
}

void WindowView::setContentWidth(int contentWidth)
{
    if (m_contentWidth == contentWidth) {
        return;
    }
    m_contentWidth = contentWidth;
    emit contentWidthChanged();
}

void WindowView::setContentHeight(int contentHeight)
{
    if (m_contentHeight == contentHeight) {
        return;
    }
    m_contentHeight = contentHeight;
    emit contentHeightChanged();
}

void WindowView::setOpenPolicies(OpenPolicies openPolicies)
{
    if (m_openPolicies == openPolicies) {
        return;
    }
    m_openPolicies = openPolicies;
    emit openPoliciesChanged(m_openPolicies);
}

void WindowView::setNavigationParentControl(ui::INavigationControl* control)
{
    if (m_navigationParentControl == control) {
        return;
    }
    QObject::disconnect(m_navigationControlDestroyed);
    m_navigationParentControl = control;
    // A control that goes while remembered is forgotten, so that nothing is activated on close.
    if (auto* object = dynamic_cast<QObject*>(control)) {
        m_navigationControlDestroyed
            = connect(object, &QObject::destroyed, this, [this]() { setNavigationParentControl(nullptr); });
    }
    emit navigationParentControlChanged(m_navigationParentControl);
}

void WindowView::setActivateParentOnClose(bool activateParentOnClose)
{
    if (m_activateParentOnClose == activateParentOnClose) {
        return;
    }
    m_activateParentOnClose = activateParentOnClose;
    emit activateParentOnCloseChanged(m_activateParentOnClose);
}

void WindowView::setFocusPolicies(FocusPolicies policies)
{
    if (m_focusPolicies == policies) {
        return;
    }
    m_focusPolicies = policies;
    emit focusPoliciesChanged();
}

void WindowView::setParentWindow(QWindow* window)
{
    if (m_parentWindow == window) {
        return;
    }
    m_parentWindow = window;
    emit parentWindowChanged();
}

void WindowView::setIsContentReady(bool ready)
{
    if (m_isContentReady == ready) {
        return;
    }
    m_isContentReady = ready;
    emit isContentReadyChanged();
}

void WindowView::componentComplete()
{
    init();
}

void WindowView::init()
{
    IF_ASSERT_FAILED(engine()) {
        return;
    }

    initView();

    if (m_view && m_contentItem) {
        m_view->setContent(QUrl(), nullptr, m_contentItem);
        connect(m_contentItem, &QQuickItem::implicitWidthChanged, this, &WindowView::onContentImplicitWidthChanged);
        connect(m_contentItem, &QQuickItem::implicitHeightChanged, this, &WindowView::onContentImplicitHeightChanged);
    }

    // A waiting open runs once: a view closed later does not reopen when its content is ready again.
    connect(this, &WindowView::isContentReadyChanged, this, [this]() {
        if (m_isContentReady && m_openPending) {
            m_openPending = false;
            doOpen();
        }
    });

    if (const auto& navigation = navigationController.get()) {
        navigation->navigationChanged().subscribe(this, [this]() {
            if (!m_view || !m_focusPolicies.testFlag(FocusPolicy::TabFocus)) {
                return;
            }
            const auto& nav = navigationController.get();
            ui::INavigationPanel* panel = nav ? nav->activePanel() : nullptr;
            if (panel && panel->window() == m_view && !m_view->activeFocusItem()) {
                forceActiveFocus();
            }
        });
    } else {
        LOGW() << "no navigation controller: " << objectName() << " does not follow keyboard navigation";
    }

    emit windowChanged();
}

void WindowView::initView()
{
    m_view = new QQuickView(engine(), nullptr);
    static_cast<QObject*>(m_view)->setParent(this);
    m_view->setObjectName(objectName() + "_WindowView_QQuickView");
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);

    connect(m_view, &QQuickWindow::sceneGraphError, this, [this](QQuickWindow::SceneGraphError, const QString& msg) {
        LOGE() << "[" << objectName() << "] scene graph error: " << msg;
    });
    // The close event's class is private to Qt Quick; it is a QObject, handed on as one without naming it.
    QMetaObject::connect(m_view, m_view->metaObject()->indexOfSignal("closing(QQuickCloseEvent*)"), this,
        metaObject()->indexOfSignal("aboutToClose(QObject*)"));

    m_view->installEventFilter(this);
}

void WindowView::open()
{
    if (m_openPolicies.testFlag(OpenPolicy::OpenOnContentReady) && !m_isContentReady) {
        m_openPending = true;
        return;
    }
    doOpen();
}

void WindowView::doOpen()
{
    if (isOpened()) {
        repositionWindowIfNeed();
        return;
    }

    IF_ASSERT_FAILED(m_view) {
        return;
    }

    resolveParentWindow();
    updateGeometry();
    beforeOpen();
    resolveNavigationParentControl();
    showView();

    m_globalPos = QPointF();

    emit isOpenedChanged();
    emit opened();
}

void WindowView::resolveParentWindow()
{
    if (m_parentWindow) {
        return;
    }
    if (QQuickItem* item = parentItem(); item && item->window()) {
        setParentWindow(item->window());
        return;
    }
    if (const auto& service = interactive.get()) {
        setParentWindow(service->topWindow());
    } else {
        LOGW() << "no interactive service: " << objectName() << " opens without a parent window";
    }
}

void WindowView::resolveNavigationParentControl()
{
    const auto& navigation = navigationController.get();
    setNavigationParentControl(navigation ? navigation->activeControl() : nullptr);
}

void WindowView::showView()
{
    if (!m_view) {
        return;
    }

    m_view->setGeometry(viewGeometry());
    m_view->setScreen(resolveScreen());

    if (m_openPolicies.testFlag(OpenPolicy::NoActivateFocus)) {
        m_view->setFlag(Qt::WindowDoesNotAcceptFocus);
    }

    m_view->setTransientParent(m_parentWindow);

    QObject::disconnect(m_parentVisibility);
    if (m_parentWindow) {
        m_parentVisibility = connect(m_parentWindow, &QWindow::visibleChanged, this, [this]() {
            if (!m_view) {
                return;
            }
            QWindow* transient = m_view->transientParent();
            if (!transient || !transient->isVisible()) {
                close(false);
            }
        });
    }

    m_view->show();

    afterShow();

    if (QQuickItem* root = m_view->rootObject()) {
        updateSize(QSize(static_cast<int>(root->implicitWidth()), static_cast<int>(root->implicitHeight())));
    }

    if (!m_openPolicies.testFlag(OpenPolicy::NoActivateFocus)) {
        QTimer::singleShot(0, this, [this]() { forceActiveFocus(); });
    }
}

QScreen* WindowView::resolveScreen() const
{
    if (m_parentWindow && m_parentWindow->screen()) {
        return m_parentWindow->screen();
    }
    return QGuiApplication::primaryScreen();
}

QRect WindowView::currentScreenGeometry() const
{
    QScreen* screen = resolveScreen();
    if (!screen) {
        return QRect();
    }
    const auto& main = mainWindow.get();
    return main && main->isFullScreen() ? screen->geometry() : screen->availableGeometry();
}

QRect WindowView::viewGeometry() const
{
    const QSizeF size = m_contentItem ? m_contentItem->size() : QSizeF();
    return QRect(qRound(m_globalPos.x()), qRound(m_globalPos.y()), qRound(size.width()), qRound(size.height()));
}

void WindowView::updateSize(const QSize& size)
{
    if (!m_view) {
        return;
    }
    if (!m_resizable) {
        m_view->setMinimumSize(size);
        m_view->setMaximumSize(size);
        m_view->resize(size);
        return;
    }
    m_view->setMinimumSize(size);
    m_view->setMaximumSize(QSize(MAX_WINDOW_SIZE, MAX_WINDOW_SIZE));
    m_view->resize(std::max(m_view->width(), size.width()), std::max(m_view->height(), size.height()));
}

void WindowView::onContentImplicitWidthChanged()
{
    if (!m_view || !m_contentItem || !m_view->isVisible()) {
        return;
    }
    if (m_contentItem->implicitWidth() != m_view->geometry().width()) {
        updateSize(QSize(static_cast<int>(m_contentItem->implicitWidth()), static_cast<int>(m_contentItem->implicitHeight())));
    }
}

void WindowView::onContentImplicitHeightChanged()
{
    if (!m_view || !m_contentItem || !m_view->isVisible()) {
        return;
    }
    if (m_contentItem->implicitHeight() != m_view->geometry().height()) {
        updateSize(QSize(static_cast<int>(m_contentItem->implicitWidth()), static_cast<int>(m_contentItem->implicitHeight())));
    }
}

void WindowView::forceActiveFocus()
{
    if (!m_view) {
        return;
    }
    m_view->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    m_view->requestActivate();
    QQuickItem* root = m_view->rootObject();
    if (root && !root->hasActiveFocus()) {
        root->forceActiveFocus();
    }
}

void WindowView::close(bool force)
{
    if (!isOpened()) {
        return;
    }
    m_forceClosed = force;
    IF_ASSERT_FAILED(m_view) {
        return;
    }
    m_view->close();
}

void WindowView::toggleOpened()
{
    if (isOpened()) {
        close(false);
    } else {
        open();
    }
}

void WindowView::onHidden()
{
    emit isOpenedChanged();
    emit closed(m_forceClosed);

    if (m_activateParentOnClose && m_navigationParentControl) {
        m_navigationParentControl->requestActive(false);
    }
}

bool WindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (m_focusPolicies.testFlag(FocusPolicy::ClickFocus)) {
                forceActiveFocus();
            }
            break;
        case QEvent::FocusIn:
            if (QQuickItem* root = m_view->rootObject()) {
                root->forceActiveFocus();
            }
            break;
        case QEvent::FocusOut:
            if (!m_focusPolicies.testFlag(FocusPolicy::ClickFocus)) {
                m_view->setFlag(Qt::WindowDoesNotAcceptFocus);
            }
            break;
        case QEvent::Hide:
            onHidden();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
