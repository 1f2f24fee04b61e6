#pragma once

#include <QJSValue>

#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/rcommand/icommanddispatcher.h"
#include "framework/ui/inavigationcontroller.h"

namespace loom::api {
// "LoomInternal.Navigation": moves the keyboard-navigation focus of the script engine's window through
// the navigation commands, and reports the navigation tree. Main thread only.
class NavigationApi : public ApiObject
{
    Q_OBJECT

public:
    explicit NavigationApi(IApiEngine* e);

    Q_INVOKABLE void nextPanel();
    Q_INVOKABLE void prevPanel();
    Q_INVOKABLE void right();
    Q_INVOKABLE void left();
    Q_INVOKABLE void up();
    Q_INVOKABLE void down();
    Q_INVOKABLE void escape();
    // The third argument is a control name, or [row, column].
    Q_INVOKABLE bool goToControl(const QString& section, const QString& panel, const QJSValue& controlNameOrIndex);
    Q_INVOKABLE void trigger();
    Q_INVOKABLE bool triggerControl(const QString& section, const QString& panel, const QJSValue& controlNameOrIndex);

    Q_INVOKABLE QString activeSection() const;
    Q_INVOKABLE QString activePanel() const;
    Q_INVOKABLE QString activeControl() const;

    Q_INVOKABLE QJSValue sections() const;
    Q_INVOKABLE QJSValue panels(const QString& sectionName) const;
    Q_INVOKABLE QJSValue controls(const QString& sectionName, const QString& panelName) const;

    Q_INVOKABLE void dump() const;

private:
    void dispatch(const char* uri);
    QJSValue toItem(const ui::INavigation* item) const;
    template<class Set>
    QJSValue toArray(const Set& items) const;

    brio::modularity::ContextInject<ui::INavigationController> m_navigation;
    brio::modularity::ContextInject<rcommand::ICommandDispatcher> m_dispatcher;
};
} // namespace loom::api
