#pragma once

#include "TranslatableString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

//! Names a help page, such as "Error:_Opening_or_reading_file"; empty when there is none.
using ManualPageID = wxString;

//! The engine's way to reach the user: free functions over services that the host installs.
//! Until services are installed, work queued with RunLater waits for the next ProcessPending and
//! every other call shows nothing.
namespace BasicUI {

using Action = std::function<void()>;

//! Names the window a dialog belongs to. A default placement names no window.
class WindowPlacement
{
public:
    WindowPlacement() = default;
    WindowPlacement(const WindowPlacement&) = default;
    WindowPlacement& operator=(const WindowPlacement&) = default;
    virtual bool IsSet() const;
    virtual ~WindowPlacement();
};

enum class MessageIcon : int {
    None = 0,
    Warning = 1,
    Error = 2,
    Question = 3,
    Information = 4,
};

enum class MessageButtons : int {
    Default = 0,
    Ok = 1,
    YesNo = 2,
};

enum class MessageBoxResult : int {
    None = 0,
    Yes = 1,
    No = 2,
    Ok = 3,
    Cancel = 4,
};

//! "Message" in the "basic-ui" context.
TranslatableString DefaultMessageCaption();

struct MessageBoxOptions
{
    WindowPlacement* parent = nullptr;
    TranslatableString caption = DefaultMessageCaption();
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Default;
    bool defaultIsYesOrOk = true;
    bool withCancel = false;
    bool centered = false;
};

enum class ErrorDialogType : int {
    ModelessError = 1,
    InternalError = 2,
};

struct ErrorDialogOptions
{
    int dialogKind = int(ErrorDialogType::ModelessError);
    bool reservedFlag = true;
    //! Written to the log when not empty.
    std::wstring log;
};

//! Callers go on only on Success; every other outcome asks them to stop.
enum class ProgressOutcome : unsigned {
    Cancelled = 0,
    Success = 1,
    Failed = 2,
    Stopped = 3,
};

//! Flags of a progress dialog.
enum ProgressDialogFlags : unsigned {
    ProgressPlain = 0,
    ProgressShowCancel = 1 << 1,
};

class ProgressDialog
{
public:
    virtual ~ProgressDialog();
    virtual ProgressOutcome Report(uint64_t numerator, uint64_t denominator, const TranslatableString& message = {})
        = 0;
    virtual bool WasCancelled() = 0;
    virtual void SetMessage(const TranslatableString& message) = 0;
    virtual void SetTitle(const TranslatableString& title) = 0;
    //! Forgets a cancellation and starts timing again.
    virtual void Restart() = 0;
};

//! Progress without a known total.
class GenericProgressDialog
{
public:
    virtual ~GenericProgressDialog();
    virtual ProgressOutcome Pulse() = 0;
};

using TranslatableStrings = std::vector<TranslatableString>;

class Services
{
public:
    virtual ~Services();
    //! Runs the action later on the main thread, in call order. Callable from any thread.
    virtual void DoRunLater(Action action) = 0;
    virtual void DoProcessPending() = 0;
    virtual void DoShowErrorDialog(const WindowPlacement& placement, const TranslatableString& title,
        const TranslatableString& message, const ManualPageID& helpPage, const ErrorDialogOptions& options)
        = 0;
    virtual MessageBoxResult DoMessageBox(const TranslatableString& message, MessageBoxOptions options) = 0;
    virtual std::unique_ptr<ProgressDialog> DoMakeProgressDialog(const TranslatableString& title,
        const TranslatableString& message, unsigned flags, const TranslatableString& remainingLabel)
        = 0;
    virtual std::unique_ptr<GenericProgressDialog> DoMakeGenericProgressDialog(
        const WindowPlacement& placement, const TranslatableString& title, const TranslatableString& message)
        = 0;
    virtual int DoChoiceDialog(const TranslatableString& message, const TranslatableString& title,
        const TranslatableStrings& buttonLabels, const ManualPageID& helpPage, const TranslatableString& boxLabel,
        bool log)
        = 0;
    virtual bool DoOpenUrl(const wxString& url) = 0;
    virtual std::unique_ptr<WindowPlacement> DoGetFocus() = 0;
    virtual void DoSetFocus(const WindowPlacement& focus) = 0;
    virtual bool DoReservedQuery() const = 0;
    virtual bool DoIsMainThread() const = 0;
};

Services* GetServices();
//! The caller keeps ownership. Returns the services installed before.
Services* InstallServices(Services* services);

//! Callable from any thread.
void RunLater(Action action);
//! Runs the actions queued so far, and those they queue, then lets the services catch up.
void ProcessPending();

void ShowErrorDialog(const WindowPlacement& placement, const TranslatableString& title,
    const TranslatableString& message, const ManualPageID& helpPage, const ErrorDialogOptions& options = {});
MessageBoxResult MessageBox(const TranslatableString& message, MessageBoxOptions options = {});
std::unique_ptr<ProgressDialog> MakeProgressDialog(const TranslatableString& title, const TranslatableString& message,
    unsigned flags = ProgressPlain, const TranslatableString& remainingLabel = {});
std::unique_ptr<GenericProgressDialog> MakeGenericProgressDialog(
    const WindowPlacement& placement, const TranslatableString& title, const TranslatableString& message);
//! -1 when no choice was made.
int ChoiceDialog(const TranslatableString& message, const TranslatableString& title,
    const TranslatableStrings& buttonLabels, const ManualPageID& helpPage = {}, const TranslatableString& boxLabel = {},
    bool log = true);
bool OpenUrl(const wxString& url);
std::unique_ptr<WindowPlacement> GetFocus();
void SetFocus(const WindowPlacement& focus);
bool ReservedQuery();
bool IsMainThread();

//! Opens the URL with the desktop's opener found on PATH, else through the services.
bool OpenUrlInBrowser(const wxString& url);

} // namespace BasicUI
