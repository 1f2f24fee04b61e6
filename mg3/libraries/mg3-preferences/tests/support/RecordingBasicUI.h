#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "BasicUI.h"

namespace testsupport {

//! Real BasicUI services for headless tests: deferred actions wait for RunPending (the main
//! loop's turn) and every dialog is recorded instead of shown
class RecordingBasicUI final : public BasicUI::Services
{
public:
    struct ErrorDialog
    {
        std::string title;
        std::string message;
        wxString helpPage;
        int dialogKind;
    };
    struct MessageBoxCall
    {
        std::string message;
        std::string caption;
        BasicUI::MessageIcon icon;
        BasicUI::MessageButtons buttons;
    };
    struct ProgressReport
    {
        uint64_t numerator;
        uint64_t denominator;
    };
    struct ProgressDialogCall
    {
        std::string title;
        std::string message;
        unsigned flags;
    };

    //! Installs itself; the previous services come back on destruction
    RecordingBasicUI();
    ~RecordingBasicUI() override;

    //! Runs the deferred actions, those they defer included, in order
    void RunPending();

    std::vector<ErrorDialog> errorDialogs;
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<ProgressDialogCall> progressDialogs;
    std::vector<ProgressReport> progressReports;
    //! What each Report of a progress dialog answers, in turn; Success once used up
    std::deque<BasicUI::ProgressOutcome> progressAnswers;
    int processPendingCalls = 0;

    void DoRunLater(BasicUI::Action action) override;
    void DoProcessPending() override;
    void DoShowErrorDialog(const BasicUI::WindowPlacement& placement, const TranslatableString& title,
        const TranslatableString& message, const ManualPageID& helpPage,
        const BasicUI::ErrorDialogOptions& options) override;
    BasicUI::MessageBoxResult DoMessageBox(
        const TranslatableString& message, BasicUI::MessageBoxOptions options) override;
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
    bool DoIsMainThread() const override;

private:
    std::mutex mPendingMutex;
    std::deque<BasicUI::Action> mPending;
    BasicUI::Services* mPrevious;
};

} // namespace testsupport
