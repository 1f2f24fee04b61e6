#pragma once

#include <string>
#include <vector>

#include <QFlags>

#include "brio/async/channel.h"
#include "brio/async/promise.h"
#include "brio/modularity/imoduleinterface.h"
#include "framework/global/io/path.h"
#include "framework/global/progress.h"
#include "framework/global/types/color.h"
#include "framework/global/types/ret.h"
#include "framework/global/types/uri.h"
#include "framework/global/types/val.h"

class QWindow;

namespace loom {
// Pages and dialogs of one window, opened by URI, and the message boxes built on them.
// Main thread only. The *Sync forms wait in a nested event loop: events, timers, other opens and
// closes go on meanwhile, and each wait ends through its own dialog's outcome. A promise is resolved
// with the dialog's value when it closes with success, rejected with its code otherwise
// (3: the user cancelled).
class IInteractive : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IInteractive)

public:
    virtual ~IInteractive() = default;

    enum Button : int {
        NoButton = 0,
        Ok,
        Continue,
        RestoreDefaults,
        Reset,
        Apply,
        Help,
        Discard,
        Cancel,
        Close,
        Ignore,
        Retry,
        Abort,
        NoToAll,
        No,
        YesToAll,
        Yes,
        Open,
        DontSave,
        SaveAll,
        Save,
        Next,
        Back,
        Select,
        Clear,
        Done,
        CustomButton,
    };

    enum ButtonRole : int {
        AcceptRole = 0,
        RejectRole,
        DestructiveRole,
        ResetRole,
        ApplyRole,
        RetryRole,
        HelpRole,
        ContinueRole,
        BackRole,
        CustomRole,
    };

    struct ButtonData
    {
        int buttonId = NoButton;
        std::string text;
        bool isAccent = false;
        bool isLeftSide = false;
        ButtonRole role = CustomRole;
    };
    using ButtonDatas = std::vector<ButtonData>;

    enum class TextFormat : int {
        Auto = 0,
        PlainText,
        RichText,
    };

    struct Text
    {
        std::string text;
        TextFormat format = TextFormat::Auto;
        std::string detailedText;

        Text() = default;
        Text(const std::string& t, TextFormat f = TextFormat::Auto, const std::string& details = std::string())
            : text(t)
            , format(f)
            , detailedText(details)
        { }
    };

    enum Option : int {
        NoOptions = 0x0,
        WithIcon = 0x1,
        WithDontShowAgainCheckBox = 0x2,
    };
    using Options = QFlags<Option>;

    struct Result
    {
        int button = NoButton;
        // False when the user asked not to see the message again.
        bool showAgain = true;
    };

    virtual ButtonData buttonData(Button button) const = 0;

    // An async box always resolves: with Cancel (showAgain false) when the dialog failed or was
    // dismissed, followed by the rejection with the failure's code and text.
    virtual brio::async::Promise<Result> question(const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle) = 0;
    virtual brio::async::Promise<Result> info(const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle) = 0;
    virtual brio::async::Promise<Result> warning(const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle) = 0;
    virtual brio::async::Promise<Result> error(const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle) = 0;

    // Opens the progress dialog for the task and returns at once; the dialog follows the task and
    // cancels it from its Cancel button.
    virtual void showProgress(const std::string& title, const Progress& progress) = 0;

    // File and folder choices. Filters look like "Text file (*.txt)". An empty path or list means
    // nothing was chosen (or the dialog could not be shown); only local files are ever answered.
    // Option 0x20 makes the filters of the opening dialogs match letters in either case.
    virtual brio::async::Promise<io::path_t> selectOpeningFile(
        const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters) = 0;
    virtual io::path_t selectOpeningFileSync(
        const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters, int options = 0) = 0;
    // Several files at once are not offered: the list holds at most one.
    virtual io::paths_t selectOpeningFilesSync(
        const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters, int options = 0) = 0;
    virtual io::path_t selectSavingFileSync(const std::string& title, const io::path_t& path,
        const std::vector<std::string>& filters, bool confirmOverwrite = true) = 0;
    virtual io::path_t selectDirectory(const std::string& title, const io::path_t& dir) = 0;
    // Edits a list of folders; a dismissed dialog gives back the list it was given.
    virtual io::paths_t selectMultipleDirectories(
        const std::string& title, const io::path_t& dir, const io::paths_t& selectedDirectories) = 0;

    // One colour dialog at a time: a second call is rejected (code 1); a dismissed dialog rejects
    // with code 3. Opening and closing it announce the current URI, so that whoever switches the
    // window's shortcuts applies shortcutsAllowed() again.
    virtual brio::async::Promise<Color> selectColor(const Color& color, const std::string& title, bool allowAlpha) = 0;
    // True while the colour dialog is open.
    virtual bool isSelectColorOpened() const = 0;

    virtual brio::async::Promise<Val> open(const UriQuery& uri) = 0;
    virtual RetVal<bool> isOpened(const UriQuery& uri) const = 0;
    virtual RetVal<bool> isOpened(const Uri& uri) const = 0;
    // The URI of every object that entered the stack; floating ones are not announced.
    virtual brio::async::Channel<Uri> opened() const = 0;

    virtual void raise(const UriQuery& uri) = 0;

    // Close promises are never rejected: a failure comes back as the resolved Ret.
    virtual brio::async::Promise<Ret> close(const UriQuery& uri) = 0;
    virtual brio::async::Promise<Ret> close(const Uri& uri) = 0;
    virtual Ret closeSync(const UriQuery& uri) = 0;
    virtual Ret closeAllDialogsSync() = 0;

    // The top stack entry's URI (empty with an empty stack); the channel sends it after every stack
    // change, also when the top stays the same.
    virtual Uri currentUri() const = 0;
    virtual brio::async::Channel<Uri> currentUriChanged() const = 0;
    virtual RetVal<bool> isCurrentUriDialog() const = 0;
    virtual brio::async::Notification currentUriAboutToBeChanged() const = 0;
    virtual std::vector<Uri> stack() const = 0;

    // The window new dialogs are parented to.
    virtual QWindow* topWindow() const = 0;
    virtual bool topWindowIsWidget() const = 0;

    virtual Result questionSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) = 0;
    virtual Result infoSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) = 0;
    virtual Result warningSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) = 0;
    virtual Result errorSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) = 0;

    virtual RetVal<Val> openSync(const UriQuery& uri) = 0;
};

// The one rule for the window's keyboard shortcuts, applied by their one switch on every current-URI
// announcement: off while a widget dialog is on top (it takes its own keys) or the colour dialog is open.
inline bool shortcutsAllowed(const IInteractive& interactive)
{
    return !interactive.topWindowIsWidget() && !interactive.isSelectColorOpened();
}
} // namespace loom

Q_DECLARE_OPERATORS_FOR_FLAGS(loom::IInteractive::Options)
