#include "MarigoldException.h"

#include "BasicUI.h"

namespace {
// Live message-box exceptions whose message is still pending.
std::atomic<int> pendingMessageCount { 0 };
} // namespace

MarigoldException::~MarigoldException() = default;

void MarigoldException::EnqueueAction(std::exception_ptr exception, Handler handler)
{
    BasicUI::RunLater([exception = std::move(exception), handler = std::move(handler)] {
        try {
            std::rethrow_exception(exception);
        } catch (MarigoldException& caught) {
            handler(&caught);
        }
    });
}

MessageBoxException::MessageBoxException(ExceptionKind kind, const TranslatableString& caption)
    : mCaption { caption }
    , mKind { kind }
{
    if (!mCaption.isEmpty())
        ++pendingMessageCount;
    else
        mConsumed = true;
}

MessageBoxException::MessageBoxException(const MessageBoxException& that)
    : MarigoldException { that }
    , mCaption { that.mCaption }
    , mKind { that.mKind }
    , mConsumed { that.mConsumed }
    , mHelpPage { that.mHelpPage }
{
    that.mConsumed = true;
}

MessageBoxException::~MessageBoxException()
{
    if (!mConsumed)
        --pendingMessageCount;
}

wxString MessageBoxException::HelpPage() const
{
    return mHelpPage;
}

void MessageBoxException::ReportDeferred()
{
    if (mConsumed)
        return;
    // Only the exception that brings the count to zero shows its message.
    if (--pendingMessageCount == 0) {
        const TranslatableString caption = mCaption.isEmpty() ? BasicUI::DefaultMessageCaption() : mCaption;
        const wxString helpPage = HelpPage();
        if (mKind != ExceptionKind::Internal && helpPage.empty()) {
            BasicUI::MessageBoxOptions options;
            options.caption = caption;
            options.icon = BasicUI::MessageIcon::Error;
            BasicUI::MessageBox(MessageText(), options);
        } else {
            BasicUI::ErrorDialogOptions options;
            options.dialogKind = int(mKind == ExceptionKind::Internal ? BasicUI::ErrorDialogType::InternalError
                                                                      : BasicUI::ErrorDialogType::ModelessError);
            BasicUI::ShowErrorDialog(BasicUI::WindowPlacement {}, caption, MessageText(), helpPage, options);
        }
    }
    mConsumed = true;
}

SimpleMessageBoxException::SimpleMessageBoxException(
    ExceptionKind kind, const TranslatableString& message, const TranslatableString& caption, const wxString& helpPage)
    : MessageBoxException { kind, caption }
    , mMessage { message }
{
    mHelpPage = helpPage;
}

TranslatableString SimpleMessageBoxException::MessageText() const
{
    return mMessage;
}

void UserException::ReportDeferred()
{ }

void UserException::WithCancellableProgress(std::function<void(const ProgressReporter&)> action,
    const TranslatableString& title, const TranslatableString& message)
{
    const auto progress = BasicUI::MakeProgressDialog(title, message, BasicUI::ProgressShowCancel);
    // Without UI services there is nobody to cancel: the reporter then lets the work go on.
    const ProgressReporter reporter = [&progress](double fraction) {
        if (progress
            && progress->Report(static_cast<uint64_t>(fraction * 1000), 1000) != BasicUI::ProgressOutcome::Success)
            throw UserException {};
    };
    action(reporter);
}
