#include "BasicUI.h"

#include <mutex>
#include <utility>

namespace BasicUI {

WindowPlacement::~WindowPlacement() = default;

bool WindowPlacement::IsSet() const
{
    return false;
}

ProgressDialog::~ProgressDialog() = default;
GenericProgressDialog::~GenericProgressDialog() = default;
Services::~Services() = default;

namespace {
// Written during start-up and shut-down only.
Services* installedServices = nullptr;

struct PendingActions
{
    std::mutex mutex;
    std::vector<Action> actions;
};

PendingActions& pendingActions()
{
    static PendingActions pending;
    return pending;
}
} // namespace

Services* GetServices()
{
    return installedServices;
}

Services* InstallServices(Services* services)
{
    return std::exchange(installedServices, services);
}

void RunLater(Action action)
{
    if (auto services = GetServices()) {
        services->DoRunLater(std::move(action));
        return;
    }
    auto& pending = pendingActions();
    std::lock_guard lock(pending.mutex);
    pending.actions.push_back(std::move(action));
}

void ProcessPending()
{
    auto& pending = pendingActions();
    bool more = true;
    while (more) {
        std::vector<Action> taken;
        {
            std::lock_guard lock(pending.mutex);
            taken.swap(pending.actions);
        }
        // Not under the lock: an action may queue further actions, which run in the next pass.
        for (auto& action : taken) {
            if (action) {
                action();
            }
        }
        taken.clear();
        if (auto services = GetServices()) {
            services->DoProcessPending();
        }
        std::lock_guard lock(pending.mutex);
        more = !pending.actions.empty();
    }
}

TranslatableString DefaultMessageCaption()
{
    return TranslatableString("basic-ui", "Message");
}

void ShowErrorDialog(const WindowPlacement& placement, const TranslatableString& title,
    const TranslatableString& message, const ManualPageID& helpPage, const ErrorDialogOptions& options)
{
    if (auto services = GetServices()) {
        services->DoShowErrorDialog(placement, title, message, helpPage, options);
    }
}

MessageBoxResult MessageBox(const TranslatableString& message, MessageBoxOptions options)
{
    if (auto services = GetServices()) {
        return services->DoMessageBox(message, std::move(options));
    }
    return MessageBoxResult::None;
}

std::unique_ptr<ProgressDialog> MakeProgressDialog(const TranslatableString& title, const TranslatableString& message,
    unsigned flags, const TranslatableString& remainingLabel)
{
    if (auto services = GetServices()) {
        return services->DoMakeProgressDialog(title, message, flags, remainingLabel);
    }
    return nullptr;
}

std::unique_ptr<GenericProgressDialog> MakeGenericProgressDialog(
    const WindowPlacement& placement, const TranslatableString& title, const TranslatableString& message)
{
    if (auto services = GetServices()) {
        return services->DoMakeGenericProgressDialog(placement, title, message);
    }
    return nullptr;
}

int ChoiceDialog(const TranslatableString& message, const TranslatableString& title,
    const TranslatableStrings& buttonLabels, const ManualPageID& helpPage, const TranslatableString& boxLabel, bool log)
{
    if (auto services = GetServices()) {
        return services->DoChoiceDialog(message, title, buttonLabels, helpPage, boxLabel, log);
    }
    return -1;
}

bool OpenUrl(const wxString& url)
{
    if (auto services = GetServices()) {
        return services->DoOpenUrl(url);
    }
    return false;
}

std::unique_ptr<WindowPlacement> GetFocus()
{
    if (auto services = GetServices()) {
        return services->DoGetFocus();
    }
    return nullptr;
}

void SetFocus(const WindowPlacement& focus)
{
    if (auto services = GetServices()) {
        services->DoSetFocus(focus);
    }
}

bool ReservedQuery()
{
    if (auto services = GetServices()) {
        return services->DoReservedQuery();
    }
    return false;
}

bool IsMainThread()
{
    if (auto services = GetServices()) {
        return services->DoIsMainThread();
    }
    return false;
}

} // namespace BasicUI
