#include "RecordingBasicUI.h"

namespace testsupport {

namespace {
std::string Text(const TranslatableString& text)
{
    return text.translation().toStdString();
}

class RecordingProgressDialog final : public BasicUI::ProgressDialog
{
public:
    explicit RecordingProgressDialog(RecordingBasicUI& owner)
        : mOwner { owner }
    { }

    BasicUI::ProgressOutcome Report(uint64_t numerator, uint64_t denominator, const TranslatableString&) override
    {
        mOwner.progressReports.push_back({ numerator, denominator });
        if (mOwner.progressAnswers.empty())
            return BasicUI::ProgressOutcome::Success;
        const auto answer = mOwner.progressAnswers.front();
        mOwner.progressAnswers.pop_front();
        return answer;
    }
    bool WasCancelled() override { return false; }
    void SetMessage(const TranslatableString&) override { }
    void SetTitle(const TranslatableString&) override { }
    void Restart() override { }

private:
    RecordingBasicUI& mOwner;
};
} // namespace

RecordingBasicUI::RecordingBasicUI()
    : mPrevious { BasicUI::InstallServices(this) }
{ }

RecordingBasicUI::~RecordingBasicUI()
{
    BasicUI::InstallServices(mPrevious);
}

void RecordingBasicUI::RunPending()
{
    while (true) {
        BasicUI::Action action;
        {
            std::lock_guard lock { mPendingMutex };
            if (mPending.empty())
                return;
            action = std::move(mPending.front());
            mPending.pop_front();
        }
        action();
    }
}

void RecordingBasicUI::DoRunLater(BasicUI::Action action)
{
    // Any thread may defer work to the main thread, as with the application's own services.
    std::lock_guard lock { mPendingMutex };
    mPending.push_back(std::move(action));
}

void RecordingBasicUI::DoProcessPending()
{
    ++processPendingCalls;
}

void RecordingBasicUI::DoShowErrorDialog(const BasicUI::WindowPlacement&, const TranslatableString& title,
    const TranslatableString& message, const ManualPageID& helpPage, const BasicUI::ErrorDialogOptions& options)
{
    errorDialogs.push_back({ Text(title), Text(message), helpPage, options.dialogKind });
}

BasicUI::MessageBoxResult RecordingBasicUI::DoMessageBox(
    const TranslatableString& message, BasicUI::MessageBoxOptions options)
{
    messageBoxes.push_back({ Text(message), Text(options.caption), options.icon, options.buttons });
    return BasicUI::MessageBoxResult::Ok;
}

std::unique_ptr<BasicUI::ProgressDialog> RecordingBasicUI::DoMakeProgressDialog(
    const TranslatableString& title, const TranslatableString& message, unsigned flags, const TranslatableString&)
{
    progressDialogs.push_back({ Text(title), Text(message), flags });
    return std::make_unique<RecordingProgressDialog>(*this);
}

std::unique_ptr<BasicUI::GenericProgressDialog> RecordingBasicUI::DoMakeGenericProgressDialog(
    const BasicUI::WindowPlacement&, const TranslatableString&, const TranslatableString&)
{
    return nullptr;
}

int RecordingBasicUI::DoChoiceDialog(const TranslatableString&, const TranslatableString&,
    const BasicUI::TranslatableStrings&, const ManualPageID&, const TranslatableString&, bool)
{
    return -1;
}

bool RecordingBasicUI::DoOpenUrl(const wxString&)
{
    return false;
}

std::unique_ptr<BasicUI::WindowPlacement> RecordingBasicUI::DoGetFocus()
{
    return nullptr;
}

void RecordingBasicUI::DoSetFocus(const BasicUI::WindowPlacement&)
{ }

bool RecordingBasicUI::DoReservedQuery() const
{
    return false;
}

bool RecordingBasicUI::DoIsMainThread() const
{
    return false;
}

} // namespace testsupport
