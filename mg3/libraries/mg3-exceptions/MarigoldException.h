#pragma once

#include <atomic>
#include <exception>
#include <functional>

#include <wx/string.h>

#include "BasicUI.h"
#include "TranslatableString.h"

//! Root of the engine's exceptions; handled later, on the main thread
class MarigoldException
{
public:
    MarigoldException() = default;
    MarigoldException(const MarigoldException&) = default;
    MarigoldException& operator=(const MarigoldException&) = delete;
    virtual ~MarigoldException();

    using Handler = std::function<void(MarigoldException*)>;

    //! Runs handler with the exception later on the main thread (through BasicUI::RunLater)
    static void EnqueueAction(std::exception_ptr exception, Handler handler);

    //! What the deferred handling does by default
    virtual void ReportDeferred() = 0;
};

enum class ExceptionKind : int {
    //! The user gets an error report
    Internal = 0,
    //! The user asked for something that cannot be done
    UserAction = 1,
    //! The surroundings failed, such as a plug-in
    Environment = 2,
};

//! An exception that shows a message when handled; of several pending, only the last handled shows
class MessageBoxException : public MarigoldException
{
public:
    //! An empty caption marks an exception that never shows anything
    MessageBoxException(ExceptionKind kind, const TranslatableString& caption);
    //! The pending message moves to the copy
    MessageBoxException(const MessageBoxException& that);
    ~MessageBoxException() override;

    void ReportDeferred() override;
    virtual TranslatableString MessageText() const = 0;
    virtual wxString HelpPage() const;

protected:
    TranslatableString mCaption;
    ExceptionKind mKind;
    // Mutable: copying hands the pending message over, even from a const source.
    mutable bool mConsumed { false };
    wxString mHelpPage;
};

//! A message-box exception with a fixed message
class SimpleMessageBoxException final : public MessageBoxException
{
public:
    SimpleMessageBoxException(ExceptionKind kind, const TranslatableString& message,
        const TranslatableString& caption = BasicUI::DefaultMessageCaption(), const wxString& helpPage = {});

    TranslatableString MessageText() const override;

private:
    TranslatableString mMessage;
};

//! Ends an operation the user cancelled; its deferred handling shows nothing
class UserException final : public MarigoldException
{
public:
    UserException() = default;
    void ReportDeferred() override;

    //! Reports progress fractions in 0..1; throws UserException once the user cancels
    using ProgressReporter = std::function<void(double)>;

    //! Runs action with a progress dialog that offers a cancel button
    static void WithCancellableProgress(std::function<void(const ProgressReporter&)> action,
        const TranslatableString& title, const TranslatableString& message);
};
