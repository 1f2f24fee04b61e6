#pragma once

#include <QJSValue>
#include <QString>

#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/interactive/iinteractive.h"
#include "framework/interactive/iplatforminteractive.h"

namespace loom::interactive {
// "LoomApi.Interactive": message boxes and web or mail links for scripts, extensions among them.
// Every box waits until it is closed. Main thread.
class InteractiveApi : public loom::api::ApiObject
{
    Q_OBJECT

public:
    // The button codes of IInteractive, published to scripts by name.
    enum ButtonCode {
        Ok = IInteractive::Ok,
        Continue,
        RestoreDefaults,
        Reset,
        Apply,
        Help,
        Discard,
        Cancel,
        Close,
        Ignore,
        Retry,
        Abort,
        NoToAll,
        No,
        YesToAll,
        Yes,
        Open,
        DontSave,
        SaveAll,
        Save,
        Next,
        Back,
        Select,
        Clear,
        Done,
    };
    Q_ENUM(ButtonCode)

    explicit InteractiveApi(loom::api::IApiEngine* e);

    Q_INVOKABLE void info(const QString& contentTitle, const QString& text);
    Q_INVOKABLE void warning(const QString& contentTitle, const QString& text);
    Q_INVOKABLE void error(const QString& contentTitle, const QString& text);
    // Buttons by their ButtonCode names; a name that is none gives an empty button. Answers the name
    // of the pressed button, or "" when it has none.
    Q_INVOKABLE QString question(
        const QString& contentTitle, const QString& text, const QJSValue& buttons = QJSValue());
    // Scripts may hand only web and mail addresses to the desktop (http, https, mailto).
    Q_INVOKABLE void openUrl(const QString& url);

private:
    brio::modularity::GlobalInject<IPlatformInteractive> m_platformInteractive;
    brio::modularity::ContextInject<IInteractive> m_interactive { this };
};
} // namespace loom::interactive
