#include "widgetdialogadapter.h"

#include <QDialog>
#include <QKeyEvent>

#include "brio/logger/log.h"

namespace loom::interactive {
WidgetDialogAdapter::WidgetDialogAdapter(QDialog* dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
    IF_ASSERT_FAILED(m_dialog) {
        return;
    }
    m_dialog->installEventFilter(this);
    const auto hide = [this]() {
        if (m_onHide) {
            m_onHide();
        }
    };
    connect(m_dialog, &QDialog::accepted, this, hide);
    connect(m_dialog, &QDialog::rejected, this, hide);
}

WidgetDialogAdapter& WidgetDialogAdapter::onShow(std::function<void()> callback)
{
    m_onShow = std::move(callback);
    return *this;
}

WidgetDialogAdapter& WidgetDialogAdapter::onHide(std::function<void()> callback)
{
    m_onHide = std::move(callback);
    return *this;
}

bool WidgetDialogAdapter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (m_onShow) {
            m_onShow();
        }
        break;
    case QEvent::Close:
        if (m_onHide) {
            m_onHide();
        }
        break;
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_dialog->close();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
} // namespace loom::interactive
