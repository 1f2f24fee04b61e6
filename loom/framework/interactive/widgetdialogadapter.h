#pragma once

#include <functional>

#include <QObject>

class QDialog;

namespace loom::interactive {
// Turns a widget dialog's show and close into two callbacks, and closes it on a bare Escape.
// One closing may call the hide callback twice (the Close event, then the rejection); the
// callbacks must tolerate that. A child of the dialog: it ends with it. Main thread.
class WidgetDialogAdapter : public QObject
{
public:
    explicit WidgetDialogAdapter(QDialog* dialog);
    ~WidgetDialogAdapter() override = default;

    WidgetDialogAdapter& onShow(std::function<void()> callback);
    WidgetDialogAdapter& onHide(std::function<void()> callback);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* m_dialog = nullptr;
    std::function<void()> m_onShow;
    std::function<void()> m_onHide;
};
} // namespace loom::interactive
