#include "dialogview.h"

#include <QIcon>
#include <QQuickView>

#include "brio/logger/log.h"

#include "windowplacement.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
constexpr int ACCEPTED = 0;
constexpr int CANCELLED = 3;
} // namespace

DialogView::DialogView(QObject* parent)
    : WindowView(parent)
{
    setObjectName("DialogView");
    setErrCode(ACCEPTED);
}

void DialogView::initView()
{
    QQuickWindow::setDefaultAlphaBuffer(m_frameless);
    WindowView::initView();
    QQuickView* window = view();
    window->setFlags(Qt::Dialog);

    const auto& configuration = uiConfiguration.get();
    if (configuration) {
        window->setIcon(QIcon(QString::fromStdString(configuration->appIconPath())));
    }

    if (m_frameless) {
        window->setColor(Qt::transparent);
        return;
    }
    if (configuration) {
        configuration->currentThemeChanged().subscribe(this, [this]() { updateBackground(); });
    }
    updateBackground();
}

void DialogView::updateBackground()
{
    QQuickView* window = view();
    const auto& configuration = uiConfiguration.get();
    if (!window || !configuration) {
        return;
    }
    const auto& values = configuration->currentTheme().values;
    const auto it = values.find(ui::BACKGROUND_PRIMARY_COLOR);
    window->setColor(QColor(it != values.end() ? it->second.toString() : QString()));
}

void DialogView::beforeOpen()
{
    QQuickView* window = view();
    IF_ASSERT_FAILED(window) {
        return;
    }

    if (m_title.isEmpty()) {
        if (const auto& app = application.get()) {
            setTitle(app->title().toQString());
        } else {
            LOGW() << "no application: the dialog keeps an empty title";
        }
    }
    window->setTitle(m_title);
    window->setFlag(Qt::FramelessWindowHint, m_frameless);
    window->setModality(m_modal ? Qt::ApplicationModal : Qt::NonModal);

    setErrCode(CANCELLED);

    if (const auto& controller = windowsController.get()) {
        m_registeredId = window->winId();
        controller->regWindow(m_registeredId);
    } else {
        LOGW() << "no windows controller: the dialog window is not registered";
    }
}

void DialogView::onHidden()
{
    WindowView::onHidden();

    if (m_registeredId == 0) {
        return;
    }
    if (const auto& controller = windowsController.get()) {
        controller->unregWindow(m_registeredId);
    }
    m_registeredId = 0;
}

void DialogView::updateGeometry()
{
    const QRect screen = currentScreenGeometry();
    QRect anchor;
    const auto& main = mainWindow.get();
    if (QWindow* mainWindowWindow = main ? main->qWindow() : nullptr) {
        if (mainWindowWindow->isVisible() && mainWindowWindow->geometry().isValid()) {
            anchor = mainWindowWindow->geometry();
        }
    }
    QMargins frame = view() ? view()->frameMargins() : QMargins();
    // The window manager tells a window its frame only while it is shown; until then the main window's frame
    // stands in, as the same manager decorates both. Otherwise the frame would push a dialog off the screen.
    if (frame.isNull() && anchor.isValid()) {
        frame = main->qWindow()->frameMargins();
    }
    const QRect content = centredDialogContent(screen, anchor, frame, viewGeometry().size());

    m_globalPos = content.topLeft();
    setContentWidth(content.width());
    setContentHeight(content.height());
}

QRect DialogView::viewGeometry() const
{
    return QRect(qRound(m_globalPos.x()), qRound(m_globalPos.y()), contentWidth(), contentHeight());
}

void DialogView::show()
{
    open();
}

void DialogView::hide()
{
    close(false);
}

void DialogView::raise()
{
    if (isOpened()) {
        view()->raise();
    }
}

void DialogView::accept()
{
    setErrCode(ACCEPTED);
    close(false);
}

void DialogView::reject(int code)
{
    setErrCode(code > 0 ? code : CANCELLED);
    close(false);
}

void DialogView::setErrCode(int code)
{
    setRet(QVariantMap { { "errcode", code } });
}

void DialogView::setTitle(const QString& title)
{
    if (m_title == title) {
        return;
    }
    m_title = title;
    if (isOpened()) {
        view()->setTitle(m_title);
    }
    emit titleChanged(m_title);
}

void DialogView::setObjectId(const QString& objectId)
{
    if (m_objectId == objectId) {
        return;
    }
    m_objectId = objectId;
    emit objectIdChanged(m_objectId);
}

void DialogView::setModal(bool modal)
{
    if (m_modal == modal) {
        return;
    }
    m_modal = modal;
    emit modalChanged(m_modal);
}

void DialogView::setFrameless(bool frameless)
{
    if (m_frameless == frameless) {
        return;
    }
    m_frameless = frameless;
    emit framelessChanged(m_frameless);
}

void DialogView::setResizable(bool resizable)
{
    if (m_resizable == resizable) {
        return;
    }
    m_resizable = resizable;
    if (isOpened()) {
        updateSize(view()->size());
    }
    emit resizableChanged(m_resizable);
}

void DialogView::setAlwaysAboveApp(bool alwaysAboveApp)
{
    if (m_alwaysAboveApp == alwaysAboveApp) {
        return;
    }
    m_alwaysAboveApp = alwaysAboveApp;
    emit alwaysAboveAppChanged();
}

void DialogView::setRet(const QVariantMap& ret)
{
    if (m_ret == ret) {
        return;
    }
    m_ret = ret;
    emit retChanged(m_ret);
}
