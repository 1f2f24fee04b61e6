#include "framework/ui/internal/uiactionsregister.h"

#include <QColor>

#include "brio/async/async.h"
#include "brio/logger/log.h"

using namespace loom;
using namespace loom::ui;

namespace {
bool isCommandCode(const ActionCode& code)
{
    return code.rfind("command", 0) == 0;
}

// "#RRGGBB", followed by two digits of alpha only when it is not opaque.
QString colorText(uint32_t argb)
{
    const QColor c = QColor::fromRgba(argb);
    QString text = QStringLiteral("#%1%2%3")
                       .arg(c.red(), 2, 16, QLatin1Char('0'))
                       .arg(c.green(), 2, 16, QLatin1Char('0'))
                       .arg(c.blue(), 2, 16, QLatin1Char('0'));
    if (c.alpha() != 255) {
        text += QStringLiteral("%1").arg(c.alpha(), 2, 16, QLatin1Char('0'));
    }
    return text.toUpper();
}
} // namespace

UiActionsRegister::UiActionsRegister(const brio::modularity::ContextPtr& ctx)
    : Contextable(ctx)
{ }

void UiActionsRegister::init()
{
    updateCheckedAll();
    updateEnabledAll();

    if (const auto& resolver = m_uiContextResolver()) {
        resolver->currentUiContextChanged().onReceive(this, [this]() { requestUpdateEnabledAll(); });
    }
    if (const auto& states = m_commandsState()) {
        states->commandStateChanged().onReceive(this, [this](const Uri& uri, const rcommand::CommandState&) {
            m_actionStateChanged.send(ActionCodeList { uri.text() });
        });
    }
}

void UiActionsRegister::reg(const IUiActionsModulePtr& module)
{
    if (!module) {
        return;
    }
    for (const UiAction& act : module->actionsList()) {
        m_actions[act.code] = ActionInfo { module, act, UiActionState() };
    }
    module->actionsChanged().onReceive(this, [this](const UiActionList& acts) { updateActions(acts); });
    module->actionEnabledChanged().onReceive(this, [this](const ActionCodeList& codes) {
        updateEnabled(codes);
        m_actionStateChanged.send(codes);
    });
    module->actionCheckedChanged().onReceive(this, [this](const ActionCodeList& codes) {
        updateChecked(codes);
        m_actionStateChanged.send(codes);
    });
}

void UiActionsRegister::unreg(const IUiActionsModulePtr& module)
{
    if (!module) {
        return;
    }
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        it = it->second.module == module ? m_actions.erase(it) : std::next(it);
    }
    module->actionsChanged().unsubscribe(this);
    module->actionEnabledChanged().unsubscribe(this);
    module->actionCheckedChanged().unsubscribe(this);
}

const UiActionsRegister::ActionInfo& UiActionsRegister::actionInfo(const ActionCode& code) const
{
    static const ActionInfo null;
    if (const auto it = m_actions.find(code); it != m_actions.end()) {
        return it->second;
    }
    // An action code with URI parameters is the action without them.
    const UriQuery query(code);
    if (query.isValid()) {
        if (const auto it = m_actions.find(query.uri().text()); it != m_actions.end()) {
            return it->second;
        }
    }
    return null;
}

UiActionsRegister::ActionInfo& UiActionsRegister::exactInfo(const ActionCode& code)
{
    static ActionInfo null;
    null = ActionInfo();
    const auto it = m_actions.find(code);
    return it != m_actions.end() ? it->second : null;
}

UiActionList UiActionsRegister::allActions() const
{
    UiActionList list;
    list.reserve(m_actions.size());
    for (const auto& [code, info] : m_actions) {
        list.push_back(info.action);
    }
    return list;
}

const UiAction& UiActionsRegister::action(const ActionCode& code) const
{
    static const UiAction null;
    if (!isCommandCode(code)) {
        return actionInfo(code).action;
    }
    if (const auto it = m_commandActions.find(code); it != m_commandActions.end()) {
        return it->second;
    }

    const auto& reg = m_commandsRegister();
    if (reg) {
        const rcommand::CommandInfo& info = reg->commandInfo(Uri(code));
        if (info.uri.isValid()) {
            UiAction act;
            act.code = code;
            act.title = info.title;
            act.description = info.description;
            act.iconCode = info.iconCode;
            act.iconColor = colorText(info.iconColor);
            act.checkable = info.checkable == rcommand::CommandInfo::Checkable::Yes ? UiAction::Yes : UiAction::No;
            return m_commandActions.emplace(code, act).first->second;
        }
    }
    LOGE() << "not valid command: " << code;
    return null;
}

const ActionCode& UiActionsRegister::shortcutOwner(const ActionCode& code) const
{
    static const ActionCode none;
    for (const auto& [owner, info] : m_actions) {
        for (const ActionCode& alias : info.action.shortcutAliases) {
            if (alias == code) {
                return info.action.code;
            }
        }
    }
    return none;
}

brio::async::Channel<UiActionList> UiActionsRegister::actionsChanged() const
{
    return m_actionsChanged;
}

UiActionState UiActionsRegister::actionState(const ActionCode& code) const
{
    if (isCommandCode(code)) {
        const auto& states = m_commandsState();
        if (!states) {
            return UiActionState();
        }
        const rcommand::CommandState s = states->commandState(Uri(code));
        return UiActionState { s.enabled, s.checked };
    }
    const ActionInfo& info = actionInfo(code);
    if (!info.action.code.empty()) {
        return info.state;
    }
    LOGE() << "not found action with code: " << code;
    return UiActionState();
}

brio::async::Channel<ActionCodeList> UiActionsRegister::actionStateChanged() const
{
    return m_actionStateChanged;
}

void UiActionsRegister::updateActionEnabled(ActionInfo& info, const UiContext& currentCtx, ActionCodeList& changed)
{
    const bool old = info.state.enabled;
    info.state.enabled = false;
    if (m_uiContextResolver()->match(currentCtx, info.action.uiCtx)) {
        info.state.enabled = info.module->actionEnabled(info.action);
    }
    if (info.state.enabled != old) {
        changed.push_back(info.action.code);
    }
}

void UiActionsRegister::updateEnabledAll()
{
    const auto& resolver = m_uiContextResolver();
    if (!resolver) {
        return;
    }
    const UiContext current = resolver->currentUiContext();
    LOGD() << "currentCtx: " << (current.name ? current.name : "");
    ActionCodeList changed;
    for (auto& [code, info] : m_actions) {
        updateActionEnabled(info, current, changed);
    }
    if (!changed.empty()) {
        m_actionStateChanged.send(changed);
    }
}

void UiActionsRegister::requestUpdateEnabledAll()
{
    if (m_isUpdateEnabledAllRequested) {
        return;
    }
    m_isUpdateEnabledAllRequested = true;
    brio::async::Async::call(this, [this]() {
        updateEnabledAll();
        m_isUpdateEnabledAllRequested = false;
    });
}

void UiActionsRegister::updateEnabled(const ActionCodeList& codes)
{
    const auto& resolver = m_uiContextResolver();
    if (!resolver) {
        return;
    }
    const UiContext current = resolver->currentUiContext();
    ActionCodeList changed;
    for (const ActionCode& code : codes) {
        ActionInfo& info = exactInfo(code);
        if (info.isValid()) {
            updateActionEnabled(info, current, changed);
        }
    }
    if (!changed.empty()) {
        m_actionStateChanged.send(changed);
    }
}

void UiActionsRegister::updateCheckedAll()
{
    ActionCodeList changed;
    for (auto& [code, info] : m_actions) {
        const bool old = info.state.checked;
        info.state.checked = info.module->actionChecked(info.action);
        if (info.state.checked != old) {
            changed.push_back(code);
        }
    }
    if (!changed.empty()) {
        m_actionStateChanged.send(changed);
    }
}

void UiActionsRegister::updateChecked(const ActionCodeList& codes)
{
    ActionCodeList changed;
    for (const ActionCode& code : codes) {
        ActionInfo& info = exactInfo(code);
        if (!info.isValid()) {
            continue;
        }
        const bool old = info.state.checked;
        info.state.checked = info.module->actionChecked(info.action);
        if (info.state.checked != old) {
            changed.push_back(code);
        }
    }
    if (!changed.empty()) {
        m_actionStateChanged.send(changed);
    }
}

void UiActionsRegister::updateActions(const UiActionList& acts)
{
    ActionCodeList updated;
    for (const UiAction& act : acts) {
        ActionInfo& inf = exactInfo(act.code);
        IF_ASSERT_FAILED(inf.isValid())
        {
            continue;
        }
        inf.action = act;
        updated.push_back(act.code);
    }
    m_actionsChanged.send(acts);
    updateEnabled(updated);
    updateChecked(updated);
}
