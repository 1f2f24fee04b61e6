#pragma once

#include <memory>

#include "BasicUI.h"

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "framework/global/iapplication.h"

namespace mg::mg3 {
// The engine's parent-window handle: the window a dialog belongs to.
class Mg3WindowPlacement final : public BasicUI::WindowPlacement, public brio::modularity::Contextable
{
public:
    explicit Mg3WindowPlacement(const brio::modularity::ContextPtr& ctx)
        : brio::modularity::Contextable(ctx)
    { }
};

// The engine's UI services as the framework's dialogs, in the engine's chosen window or else the
// focused one. Main thread, except DoRunLater.
class Mg3BasicUI final : public BasicUI::Services, public brio::async::Asyncable
{
public:
    explicit Mg3BasicUI(std::shared_ptr<loom::IApplication> application);

    // Any thread: the action runs later on the main thread, dropped if these services go first.
    void DoRunLater(BasicUI::Action action) override;
    void DoProcessPending() override;
    void DoShowErrorDialog(const BasicUI::WindowPlacement& placement, const TranslatableString& title,
        const TranslatableString& message, const ManualPageID& helpPage,
        const BasicUI::ErrorDialogOptions& options) override;
    BasicUI::MessageBoxResult DoMessageBox(const TranslatableString& message, BasicUI::MessageBoxOptions options) override;
    std::unique_ptr<BasicUI::ProgressDialog> DoMakeProgressDialog(const TranslatableString& title,
        const TranslatableString& message, unsigned flags, const TranslatableString& remainingLabel) override;
    std::unique_ptr<BasicUI::GenericProgressDialog> DoMakeGenericProgressDialog(
        const BasicUI::WindowPlacement& placement, const TranslatableString& title,
        const TranslatableString& message) override;
    int DoChoiceDialog(const TranslatableString& message, const TranslatableString& title,
        const BasicUI::TranslatableStrings& buttonLabels, const ManualPageID& helpPage,
        const TranslatableString& boxLabel, bool log) override;
    bool DoOpenUrl(const wxString& url) override;
    std::unique_ptr<BasicUI::WindowPlacement> DoGetFocus() override;
    void DoSetFocus(const BasicUI::WindowPlacement& focus) override;
    bool DoReservedQuery() const override;
    // Always false, so engine code hands its UI work to DoRunLater.
    bool DoIsMainThread() const override;

    // The window with the input focus, else the first; none without windows.
    brio::modularity::ContextPtr activeContext() const;

private:
    std::shared_ptr<loom::IApplication> m_application;
};
} // namespace mg::mg3
