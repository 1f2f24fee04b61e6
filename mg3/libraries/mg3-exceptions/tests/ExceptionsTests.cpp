#include <gtest/gtest.h>

#include <optional>

#include "FileException.h"
#include "InconsistencyException.h"
#include "MarigoldException.h"
#include "RecordingBasicUI.h"
#include "WxPrinters.h"

using testsupport::RecordingBasicUI;

namespace {
// What a guarded call in the engine does with whatever it caught.
void Enqueue(std::exception_ptr exception)
{
    MarigoldException::EnqueueAction(std::move(exception), [](MarigoldException* caught) { caught->ReportDeferred(); });
}

template<typename Exception>
void ThrowAndEnqueue(const Exception& exception)
{
    try {
        throw exception;
    } catch (const MarigoldException&) {
        Enqueue(std::current_exception());
    }
}

const TranslatableString Caption("exceptions-test", "Trouble");
const TranslatableString Message("exceptions-test", "Something went wrong.");
} // namespace

TEST(Exceptions, OnlyTheLastOfSeveralPendingMessagesIsShown)
{
    RecordingBasicUI ui;
    ThrowAndEnqueue(FileException(FileException::Cause::Open, wxFileName("/a/b/one.wav")));
    ThrowAndEnqueue(FileException(FileException::Cause::Read, wxFileName("/a/b/two.wav")));
    ThrowAndEnqueue(FileException(FileException::Cause::Write, wxFileName("/x/y/three.wav")));
    EXPECT_TRUE(ui.errorDialogs.empty()) << "nothing is shown where it is thrown";

    ui.RunPending();
    ASSERT_EQ(ui.errorDialogs.size(), 1u);
    EXPECT_EQ(ui.errorDialogs[0].title, "File Error");
    EXPECT_EQ(ui.errorDialogs[0].message,
        "Marigold failed to write to a file.\nPerhaps /x/y/ is not writable or the disk is full.");
    EXPECT_EQ(ui.errorDialogs[0].helpPage, "Error:_Disk_full_or_not_writable");
    EXPECT_EQ(ui.errorDialogs[0].dialogKind, 2) << "file errors are reported as internal errors";

    ThrowAndEnqueue(SimpleMessageBoxException(ExceptionKind::UserAction, Message, Caption));
    ui.RunPending();
    EXPECT_EQ(ui.messageBoxes.size(), 1u) << "the count went back to zero";
}

TEST(Exceptions, EmptyCaptionNeverShowsAndNeverCounts)
{
    RecordingBasicUI ui;
    SimpleMessageBoxException silent(ExceptionKind::UserAction, Message, TranslatableString {});
    ThrowAndEnqueue(SimpleMessageBoxException(ExceptionKind::UserAction, Message, Caption));
    ui.RunPending();
    EXPECT_EQ(ui.messageBoxes.size(), 1u) << "the silent one holds no pending message";
    silent.ReportDeferred();
    EXPECT_EQ(ui.messageBoxes.size(), 1u);
}

TEST(Exceptions, CopyingMovesThePendingMessage)
{
    RecordingBasicUI ui;
    std::exception_ptr copy;
    {
        SimpleMessageBoxException original(ExceptionKind::UserAction, Message, Caption);
        copy = std::make_exception_ptr(original);
        original.ReportDeferred();
        EXPECT_TRUE(ui.messageBoxes.empty()) << "the source gave its message away";
    }
    Enqueue(copy);
    ui.RunPending();
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].message, "Something went wrong.");
}

TEST(Exceptions, KindAndHelpPageChooseTheDialog)
{
    struct Case
    {
        ExceptionKind kind;
        const char* helpPage;
        bool messageBox;
        int dialogKind;
    };
    for (const Case& c :
        { Case { ExceptionKind::UserAction, "", true, 0 }, Case { ExceptionKind::Environment, "", true, 0 },
            Case { ExceptionKind::UserAction, "Some_Page", false, 1 },
            Case { ExceptionKind::Internal, "", false, 2 } }) {
        RecordingBasicUI ui;
        SimpleMessageBoxException exception(c.kind, Message, Caption, c.helpPage);
        exception.ReportDeferred();
        if (c.messageBox) {
            ASSERT_EQ(ui.messageBoxes.size(), 1u);
            EXPECT_EQ(ui.messageBoxes[0].icon, BasicUI::MessageIcon::Error);
            EXPECT_EQ(ui.messageBoxes[0].buttons, BasicUI::MessageButtons::Default);
            EXPECT_EQ(ui.messageBoxes[0].caption, "Trouble");
            EXPECT_TRUE(ui.errorDialogs.empty());
        } else {
            ASSERT_EQ(ui.errorDialogs.size(), 1u);
            EXPECT_EQ(ui.errorDialogs[0].dialogKind, c.dialogKind);
            EXPECT_EQ(ui.errorDialogs[0].helpPage, c.helpPage);
            EXPECT_TRUE(ui.messageBoxes.empty());
        }
        exception.ReportDeferred();
        EXPECT_EQ(ui.messageBoxes.size() + ui.errorDialogs.size(), 1u) << "handled once";
    }
}

TEST(Exceptions, WithoutServicesNothingShowsButTheMessageIsConsumed)
{
    {
        SimpleMessageBoxException exception(ExceptionKind::UserAction, Message, Caption);
        exception.ReportDeferred();
    }
    RecordingBasicUI ui;
    SimpleMessageBoxException next(ExceptionKind::UserAction, Message, Caption);
    next.ReportDeferred();
    EXPECT_EQ(ui.messageBoxes.size(), 1u) << "the count is back in balance";
}

TEST(Exceptions, InconsistencyMessageNamesThePathBelowSrc)
{
    struct Case
    {
        const char* file;
        const char* shown;
    };
    for (const Case& c : { Case { "/home/x/proj/src/engine/track", "engine/track" },
             Case { "mg3/libraries/mg3-registries/ClientData.h", "mg3/libraries/mg3-registries/ClientData.h" } }) {
        const InconsistencyException exception("", c.file, 603);
        const auto text = exception.MessageText().translation().toStdString();
        EXPECT_EQ(text.substr(0, text.find('\n')), std::string("Internal error at ") + c.shown + " line 603.");
        EXPECT_EQ(text.rfind("\nPlease inform the Marigold team at ", 0), std::string::npos);
        EXPECT_NE(text.find("\nPlease inform the Marigold team at "), std::string::npos);
    }
    try {
        THROW_INCONSISTENCY_EXCEPTION;
    } catch (const InconsistencyException& e) {
        EXPECT_STREQ(e.Function(), "TestBody");
        EXPECT_GT(e.Line(), 0u);
    }

    RecordingBasicUI ui;
    InconsistencyException("f", "file", 1).ReportDeferred();
    ASSERT_EQ(ui.errorDialogs.size(), 1u);
    EXPECT_EQ(ui.errorDialogs[0].title, "Internal Error");
    EXPECT_EQ(ui.errorDialogs[0].dialogKind, 2);
}

TEST(Exceptions, FileExceptionTexts)
{
    const wxFileName file("/a/b/c/d/e/f.tmp");
    const wxFileName target("/a/b/c/d/e/f.mgp3");
    struct Case
    {
        FileException::Cause cause;
        const char* message;
        const char* helpPage;
    };
    for (const Case& c : {
             Case { FileException::Cause::Open, "Marigold failed to open a file in /a/b/c/.",
                 "Error:_Opening_or_reading_file" },
             Case { FileException::Cause::Read, "Marigold failed to read from a file in /a/b/c/.",
                 "Error:_Opening_or_reading_file" },
             Case { FileException::Cause::Rename,
                 "Marigold successfully wrote a file in /a/b/c/ but failed to rename it as f.mgp3.",
                 "Error:_Disk_full_or_not_writable" },
             Case { static_cast<FileException::Cause>(9), "", "" },
         }) {
        const FileException exception(c.cause, file, TranslatableString("files", "File Error"), target);
        EXPECT_EQ(exception.MessageText().translation().toStdString(), c.message);
        EXPECT_EQ(exception.HelpPage(), c.helpPage);
    }
    const FileException rename(FileException::Cause::Rename, file, TranslatableString("files", "File Error"), target);
    EXPECT_EQ(rename.MessageText().args().size(), 2u);
}

TEST(Exceptions, UserExceptionShowsNothing)
{
    RecordingBasicUI ui;
    ThrowAndEnqueue(UserException {});
    ui.RunPending();
    EXPECT_TRUE(ui.messageBoxes.empty());
    EXPECT_TRUE(ui.errorDialogs.empty());
}

TEST(Exceptions, CancellableProgressPollsPerMilleAndCancels)
{
    RecordingBasicUI ui;
    ui.progressAnswers = { BasicUI::ProgressOutcome::Success, BasicUI::ProgressOutcome::Cancelled };
    std::optional<double> reachedAfterCancel;
    EXPECT_THROW(UserException::WithCancellableProgress(
                     [&](const UserException::ProgressReporter& report) {
                         report(0.5);
                         report(0.75);
                         reachedAfterCancel = 1.0;
                     },
                     TranslatableString("exceptions-test", "Working"), TranslatableString("exceptions-test", "Wait")),
        UserException);
    EXPECT_FALSE(reachedAfterCancel);
    ASSERT_EQ(ui.progressDialogs.size(), 1u);
    EXPECT_EQ(ui.progressDialogs[0].flags, 2u) << "the dialog offers a cancel button";
    ASSERT_EQ(ui.progressReports.size(), 2u);
    EXPECT_EQ(ui.progressReports[0].numerator, 500u);
    EXPECT_EQ(ui.progressReports[0].denominator, 1000u);
    EXPECT_EQ(ui.progressReports[1].numerator, 750u);
}

TEST(Exceptions, CancellableProgressWithoutServicesRunsToTheEnd)
{
    bool finished = false;
    UserException::WithCancellableProgress(
        [&](const UserException::ProgressReporter& report) {
            report(0.5);
            finished = true;
        },
        TranslatableString("exceptions-test", "Working"), TranslatableString("exceptions-test", "Wait"));
    EXPECT_TRUE(finished);
}

TEST(Exceptions, OtherExceptionsPassThroughTheQueuedAction)
{
    RecordingBasicUI ui;
    bool handled = false;
    MarigoldException::EnqueueAction(
        std::make_exception_ptr(std::runtime_error("not ours")), [&](MarigoldException*) { handled = true; });
    EXPECT_THROW(ui.RunPending(), std::runtime_error);
    EXPECT_FALSE(handled);
}
