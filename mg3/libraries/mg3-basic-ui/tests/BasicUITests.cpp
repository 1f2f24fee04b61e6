#include "BasicUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// Records what the engine asked of the user interface.
class RecordingServices : public BasicUI::Services
{
public:
    std::vector<std::string> calls;
    std::vector<BasicUI::Action> queued;
    BasicUI::MessageBoxOptions lastOptions;

    void DoRunLater(BasicUI::Action action) override
    {
        calls.push_back("RunLater");
        queued.push_back(std::move(action));
    }
    void DoProcessPending() override { calls.push_back("ProcessPending"); }
    void DoShowErrorDialog(const BasicUI::WindowPlacement&, const TranslatableString& title,
        const TranslatableString& message, const ManualPageID& helpPage,
        const BasicUI::ErrorDialogOptions& options) override
    {
        calls.push_back("Error:" + title.untranslated().toStdString() + ":" + message.untranslated().toStdString() + ":"
            + helpPage.ToStdString() + ":" + std::to_string(options.dialogKind));
    }
    BasicUI::MessageBoxResult DoMessageBox(
        const TranslatableString& message, BasicUI::MessageBoxOptions options) override
    {
        calls.push_back("MessageBox:" + message.untranslated().toStdString());
        lastOptions = options;
        return BasicUI::MessageBoxResult::Yes;
    }
    std::unique_ptr<BasicUI::ProgressDialog> DoMakeProgressDialog(
        const TranslatableString&, const TranslatableString&, unsigned, const TranslatableString&) override
    {
        return nullptr;
    }
    std::unique_ptr<BasicUI::GenericProgressDialog> DoMakeGenericProgressDialog(
        const BasicUI::WindowPlacement&, const TranslatableString&, const TranslatableString&) override
    {
        return nullptr;
    }
    int DoChoiceDialog(const TranslatableString&, const TranslatableString&, const BasicUI::TranslatableStrings& labels,
        const ManualPageID&, const TranslatableString&, bool) override
    {
        return int(labels.size()) - 1;
    }
    bool DoOpenUrl(const wxString& url) override
    {
        calls.push_back("OpenUrl:" + url.ToStdString());
        return true;
    }
    std::unique_ptr<BasicUI::WindowPlacement> DoGetFocus() override
    {
        return std::make_unique<BasicUI::WindowPlacement>();
    }
    void DoSetFocus(const BasicUI::WindowPlacement&) override { calls.push_back("SetFocus"); }
    bool DoReservedQuery() const override { return false; }
    bool DoIsMainThread() const override { return true; }
};

// Installs services for one test and restores the previous ones afterwards.
class InstalledServices
{
public:
    explicit InstalledServices(BasicUI::Services* services)
        : m_previous(BasicUI::InstallServices(services))
    { }
    ~InstalledServices() { BasicUI::InstallServices(m_previous); }

private:
    BasicUI::Services* m_previous;
};

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "basicui-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (m_had) {
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

void writeOpener(const fs::path& dir, const fs::path& output, const std::string& tag)
{
    fs::create_directories(dir);
    const fs::path script = dir / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"" << tag << "\" \"$1\" \"LANG=${LANG-unset}\" > \"" << output.string()
                          << ".tmp\"\n"
                          << "/bin/mv \"" << output.string() << ".tmp\" \"" << output.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::vector<std::string> waitForLines(const fs::path& file)
{
    for (int i = 0; i < 500 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(BasicUI, ActionsQueuedBeforeInstallationRunInOrderAtProcessPending)
{
    ASSERT_EQ(BasicUI::GetServices(), nullptr);
    std::vector<int> ran;
    BasicUI::RunLater([&] { ran.push_back(1); });
    BasicUI::RunLater([&] {
        ran.push_back(2);
        BasicUI::RunLater([&] { ran.push_back(3); }); // runs in a second pass of the same call
    });
    EXPECT_TRUE(ran.empty());
    BasicUI::ProcessPending();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3 }));
}

TEST(BasicUI, PendingActionsRunBeforeTheServicesCatchUp)
{
    std::vector<std::string> order;
    BasicUI::RunLater([&] { order.push_back("first"); });
    BasicUI::RunLater([&] { order.push_back("second"); });

    RecordingServices services;
    InstalledServices installed(&services);
    EXPECT_TRUE(order.empty()) << "installing services does not run the waiting actions";
    BasicUI::ProcessPending();
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(services.calls, (std::vector<std::string> { "ProcessPending" }));

    BasicUI::RunLater([] {});
    EXPECT_EQ(services.queued.size(), 1u) << "with services, RunLater goes to them";
}

TEST(BasicUI, ThrowingActionDropsTheRestOfItsPass)
{
    int ran = 0;
    BasicUI::RunLater([] { throw std::runtime_error("boom"); });
    BasicUI::RunLater([&] { ++ran; });
    EXPECT_THROW(BasicUI::ProcessPending(), std::runtime_error);
    BasicUI::ProcessPending();
    EXPECT_EQ(ran, 0);
}

TEST(BasicUI, InstallReturnsThePreviousServices)
{
    RecordingServices first, second;
    EXPECT_EQ(BasicUI::InstallServices(&first), nullptr);
    EXPECT_EQ(BasicUI::InstallServices(&second), &first);
    EXPECT_EQ(BasicUI::InstallServices(nullptr), &second);
}

TEST(BasicUI, WrappersReachTheServicesOrAnswerEmpty)
{
    EXPECT_EQ(BasicUI::MessageBox(TranslatableString(nullptr, "hi")), BasicUI::MessageBoxResult::None);
    EXPECT_EQ(BasicUI::ChoiceDialog({}, {}, { {}, {} }), -1);
    EXPECT_EQ(BasicUI::MakeProgressDialog({}, {}), nullptr);
    EXPECT_EQ(BasicUI::GetFocus(), nullptr);
    EXPECT_FALSE(BasicUI::IsMainThread());
    EXPECT_FALSE(BasicUI::OpenUrl("https://example.org"));

    RecordingServices services;
    InstalledServices installed(&services);
    EXPECT_EQ(BasicUI::MessageBox(TranslatableString(nullptr, "hi")), BasicUI::MessageBoxResult::Yes);
    EXPECT_EQ(services.lastOptions.caption, BasicUI::DefaultMessageCaption());
    EXPECT_EQ(services.lastOptions.caption.untranslated(), "Message");
    EXPECT_STREQ(services.lastOptions.caption.context(), "basic-ui");
    EXPECT_EQ(services.lastOptions.icon, BasicUI::MessageIcon::None);
    EXPECT_TRUE(services.lastOptions.defaultIsYesOrOk);
    EXPECT_FALSE(services.lastOptions.withCancel);

    BasicUI::ShowErrorDialog({}, TranslatableString(nullptr, "T"), TranslatableString(nullptr, "M"), "Page",
        { int(BasicUI::ErrorDialogType::InternalError), true, {} });
    EXPECT_EQ(services.calls.back(), "Error:T:M:Page:2");
    EXPECT_EQ(BasicUI::ChoiceDialog({}, {}, { {}, {}, {} }), 2);
    EXPECT_NE(BasicUI::GetFocus(), nullptr);
    EXPECT_FALSE(BasicUI::GetFocus()->IsSet());
    EXPECT_TRUE(BasicUI::IsMainThread());
}

TEST(BasicUI, OpenUrlInBrowserStartsTheFirstOpenerOnPathWithPreservedEnvironment)
{
    TempDir temp;
    const fs::path output = temp.path / "opened";
    writeOpener(temp.path / "second", output, "second");
    writeOpener(temp.path / "third", output, "third");
    fs::create_directories(temp.path / "first"); // no opener here
    fs::create_directories(temp.path / "dir-named" / "xdg-open"); // a folder is not a program

    const std::string path = (temp.path / "first").string() + ":" + (temp.path / "dir-named").string() + ":"
        + (temp.path / "second").string() + ":" + (temp.path / "third").string();
    ScopedEnv pathEnv("PATH", path.c_str());
    ScopedEnv lang("LANG", "C");
    ScopedEnv preserved("APPIMAGE_PRESERVED_LANG", "de_DE");

    EXPECT_TRUE(BasicUI::OpenUrlInBrowser("https://example.org/a b?x=1"));
    EXPECT_EQ(
        waitForLines(output), (std::vector<std::string> { "second", "https://example.org/a b?x=1", "LANG=de_DE" }));
}

TEST(BasicUI, EmptyPreservedValueRemovesTheVariableForTheOpener)
{
    TempDir temp;
    const fs::path output = temp.path / "opened";
    writeOpener(temp.path / "bin", output, "only");
    ScopedEnv pathEnv("PATH", (temp.path / "bin").string().c_str());
    ScopedEnv lang("LANG", "C");
    ScopedEnv preserved("APPIMAGE_PRESERVED_LANG", "");

    EXPECT_TRUE(BasicUI::OpenUrlInBrowser("x"));
    EXPECT_EQ(waitForLines(output), (std::vector<std::string> { "only", "x", "LANG=unset" }));
}

TEST(BasicUI, WithoutOpenerOpeningFallsBackToTheServices)
{
    TempDir temp;
    ScopedEnv pathEnv("PATH", temp.path.string().c_str());
    EXPECT_FALSE(BasicUI::OpenUrlInBrowser("https://example.org"));
    {
        ScopedEnv noPath("PATH", nullptr);
        EXPECT_FALSE(BasicUI::OpenUrlInBrowser("https://example.org"));
    }

    RecordingServices services;
    InstalledServices installed(&services);
    EXPECT_TRUE(BasicUI::OpenUrlInBrowser("https://example.org"));
    EXPECT_EQ(services.calls.back(), "OpenUrl:https://example.org");
}
