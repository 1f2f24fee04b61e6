#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "brio/async/channel.h"

#include "framework/actions/actiontypes.h"
#include "framework/global/types/translatablestring.h"

namespace loom::ui {
using actions::ActionCode;
using ActionCodeList = std::vector<ActionCode>;

// A UI context by name; two contexts are the same when their names are equal as text.
struct UiContext
{
    constexpr UiContext() = default;
    constexpr explicit UiContext(const char* name)
        : name(name)
    { }

    const char* name = nullptr;

    bool operator==(const UiContext& other) const
    {
        if (name == other.name) {
            return true;
        }
        return name && other.name && std::strcmp(name, other.name) == 0;
    }
    bool operator!=(const UiContext& other) const { return !operator==(other); }
};

inline constexpr UiContext UiCtxAny { "UiCtxAny" };
inline constexpr UiContext UiCtxUnknown { "UiCtxUnknown" };
inline constexpr UiContext UiCtxHomeOpened { "UiCtxHomeOpened" };
inline constexpr UiContext UiCtxProjectOpened { "UiCtxProjectOpened" };
inline constexpr UiContext UiCtxProjectFocused { "UiCtxProjectFocused" };
inline constexpr UiContext UiCtxDialogOpened { "UiCtxDialogOpened" };

namespace detail {
inline bool sameText(const char* a, const char* b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0) || (!a && b && !*b) || (a && !*a && !b);
}

// Field by field; arguments are not comparable and take no part.
inline bool sameTranslatable(const TranslatableString& a, const TranslatableString& b)
{
    return sameText(a.context(), b.context()) && a.text() == b.text()
        && sameText(a.disambiguation(), b.disambiguation()) && a.pluralCount() == b.pluralCount();
}
} // namespace detail

struct UiAction
{
    enum Checkable {
        No = 0,
        Yes = 1,
    };

    // Icon-font code point; 0xFFFF is no icon.
    static constexpr char16_t NoIcon = 0xFFFF;

    ActionCode code;
    // Codes of other actions that use this action's shortcut when they have none of their own.
    std::vector<ActionCode> shortcutAliases;
    UiContext uiCtx = UiCtxAny;
    std::string scCtx = "any";
    TranslatableString title;
    TranslatableString description;
    char16_t iconCode = NoIcon;
    QString iconColor;
    Checkable checkable = No;

    UiAction() = default;
    UiAction(const ActionCode& code, UiContext ctx, const std::string& scCtx, const TranslatableString& title,
        const TranslatableString& description, char16_t icon = NoIcon, Checkable checkable = No)
        : code(code)
        , uiCtx(ctx)
        , scCtx(scCtx)
        , title(title)
        , description(description)
        , iconCode(icon)
        , checkable(checkable)
    { }
    UiAction(const ActionCode& code, UiContext ctx, const std::string& scCtx, Checkable checkable = No)
        : code(code)
        , uiCtx(ctx)
        , scCtx(scCtx)
        , checkable(checkable)
    { }

    bool isValid() const { return !code.empty(); }

    // Aliases take no part: menus compare actions to see whether they changed.
    bool operator==(const UiAction& other) const
    {
        return code == other.code && uiCtx == other.uiCtx && scCtx == other.scCtx
            && detail::sameTranslatable(title, other.title) && detail::sameTranslatable(description, other.description)
            && iconCode == other.iconCode && iconColor == other.iconColor && checkable == other.checkable;
    }
    bool operator!=(const UiAction& other) const { return !operator==(other); }
};
using UiActionList = std::vector<UiAction>;

struct UiActionState
{
    bool enabled = false;
    bool checked = false;

    bool operator==(const UiActionState& other) const { return enabled == other.enabled && checked == other.checked; }
    bool operator!=(const UiActionState& other) const { return !operator==(other); }
};

// What a module contributes: its actions and its answers about them.
class IUiActionsModule
{
public:
    virtual ~IUiActionsModule() = default;

    virtual const UiActionList& actionsList() const = 0;
    // Records of already registered codes that changed; the default never sends.
    virtual brio::async::Channel<UiActionList> actionsChanged() const
    {
        static const brio::async::Channel<UiActionList> never;
        return never;
    }

    // Asked only while the action's context matches the current one.
    virtual bool actionEnabled(const UiAction& act) const = 0;
    virtual brio::async::Channel<ActionCodeList> actionEnabledChanged() const = 0;

    virtual bool actionChecked(const UiAction& act) const = 0;
    virtual brio::async::Channel<ActionCodeList> actionCheckedChanged() const = 0;
};
using IUiActionsModulePtr = std::shared_ptr<IUiActionsModule>;
} // namespace loom::ui
