#pragma once

#include <QVariantMap>

#include "framework/global/iapplication.h"
#include "framework/ui/iwindowscontroller.h"

#include "windowview.h"

namespace loom::uicomponents {
// The window of a QML dialog: a dialog window with the application's icon and title, modal unless told
// otherwise, centred over the main window and kept on the screen, registered with the windows controller
// while shown. `ret` tells the opener how it ended: every opening sets {"errcode": 3}, so a dialog closed
// without `accept` cancels. A missing application or windows controller is logged and skipped.
// Main thread only.
class DialogView : public WindowView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString objectId READ objectId WRITE setObjectId NOTIFY objectIdChanged)
    Q_PROPERTY(bool modal READ modal WRITE setModal NOTIFY modalChanged)
    Q_PROPERTY(bool frameless READ frameless WRITE setFrameless NOTIFY framelessChanged)
    Q_PROPERTY(bool resizable READ resizable WRITE setResizable NOTIFY resizableChanged)
    Q_PROPERTY(bool alwaysAboveApp READ alwaysAboveApp WRITE setAlwaysAboveApp NOTIFY alwaysAboveAppChanged)
    Q_PROPERTY(QVariantMap ret READ ret WRITE setRet NOTIFY retChanged)

public:
    explicit DialogView(QObject* parent = nullptr);

    QString title() const { return m_title; }
    QString objectId() const { return m_objectId; }
    bool modal() const { return m_modal; }
    bool frameless() const { return m_frameless; }
    bool resizable() const { return m_resizable; }
    bool alwaysAboveApp() const { return m_alwaysAboveApp; }
    QVariantMap ret() const { return m_ret; }

    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void raise();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void reject(int code);
    Q_INVOKABLE void reject() { reject(-1); }

public slots:
    void setTitle(const QString& title);
    void setObjectId(const QString& objectId);
    void setModal(bool modal);
    void setFrameless(bool frameless);
    void setResizable(bool resizable);
    void setAlwaysAboveApp(bool alwaysAboveApp);
    void setRet(const QVariantMap& ret);

signals:
    void titleChanged(QString title);
    void objectIdChanged(QString objectId);
    void modalChanged(bool modal);
    void framelessChanged(bool frameless);
    void resizableChanged(bool resizable);
    void alwaysAboveAppChanged();
    void retChanged(QVariantMap ret);

protected:
    void initView() override;
    void beforeOpen() override;
    void afterShow() override { }
    void onHidden() override;
    void updateGeometry() override;
    QRect viewGeometry() const override;

private:
    void setErrCode(int code);
    void updateBackground();

    brio::modularity::GlobalInject<IApplication> application;
    brio::modularity::ContextInject<ui::IWindowsController> windowsController { this };

    QString m_title;
    QString m_objectId;
    bool m_modal = true;
    bool m_frameless = false;
    bool m_alwaysAboveApp = false;
    QVariantMap m_ret;
    // The id registered with the windows controller, so that the same one is unregistered.
    WId m_registeredId = 0;
};
} // namespace loom::uicomponents
