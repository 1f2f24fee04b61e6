#pragma once

#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/ui/imainwindow.h"

namespace loom::api {
// "LoomInternal.Keyboard": synthetic key presses into the focused window, or the main window when none
// has the focus. Main thread only.
class KeyboardApi : public ApiObject
{
    Q_OBJECT

public:
    explicit KeyboardApi(IApiEngine* e);

    Q_INVOKABLE void key(const QString& key, const QString& mod = QString());
    Q_INVOKABLE void pressKey(const QString& key, const QString& mod = QString());
    Q_INVOKABLE void releaseKey(const QString& key, const QString& mod = QString());
    Q_INVOKABLE void repeatKey(const QString& key, int count);
    Q_INVOKABLE void text(const QString& text);

    // The key code of a portable key name (0 when it does not parse) and the modifier of a name.
    static int keyCode(const QString& key);
    static Qt::KeyboardModifier modifier(const QString& mod);

private:
    QObject* receiver() const;

    brio::modularity::ContextInject<ui::IMainWindow> m_mainWindow;
};
} // namespace loom::api
