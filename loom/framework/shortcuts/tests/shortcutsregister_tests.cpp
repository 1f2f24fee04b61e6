#include "shortcutsfixture.h"

#include "brio/async/asyncable.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
class ShortcutsRegisterTest : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        reg->shortcutsChanged().onReceive(&receiver, [this]() { ++changes; });
    }

    std::vector<std::string> sequencesOf(const std::string& action) const { return reg->shortcut(action).sequences; }

    brio::async::Asyncable receiver;
    int changes = 0;
};

std::vector<std::string> actionsOf(const ShortcutList& list)
{
    std::vector<std::string> codes;
    for (const Shortcut& sc : list) {
        codes.push_back(sc.action);
    }
    return codes;
}
} // namespace

TEST_F(ShortcutsRegisterTest, DefaultTableLoadsWithoutKeyOnlyRecordsAndResolvesSpaceByContext)
{
    addDefaultTableActions();
    for (auto& a : module->list) {
        if (a.code == "action://playback/toggle-play-stop") {
            a.scCtx = CTX_NOT_PROJECT_FOCUSED;
        } else if (a.code == "action://record/stop") {
            a.scCtx = CTX_PROJECT_FOCUSED;
        }
    }
    registerActions();

    ShortcutList table;
    ASSERT_TRUE(reg->readFromFile(table, configuration->shortcutsAppDataPath()));
    EXPECT_EQ(table.size(), 329u);
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const Shortcut& s) { return !s.sequences.empty(); }), 182);

    reg->init();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reg->shortcuts().size(), 182u);
    EXPECT_EQ(actionsOf(reg->shortcutsForSequence("Space")),
        (std::vector<std::string> {
            "action://trigger", "action://playback/toggle-play-stop", "action://record/stop" }));
    EXPECT_FALSE(reg->shortcut("nav-dev-show-controls").autoRepeat);
    EXPECT_EQ(sequencesOf("zoom-in"), (std::vector<std::string> { "Ctrl+=", "Ctrl++", "Ctrl+1" }));
    EXPECT_FALSE(reg->shortcut("pinned-head").isValid());

    std::vector<std::string> dispatched;
    actions::Actionable client;
    for (const char* code : { "action://trigger", "action://playback/toggle-play-stop", "action://record/stop" }) {
        dispatcher->reg(&client, code, [&dispatched](const actions::ActionCode& c) { dispatched.push_back(c); });
    }
    resolver->set(ui::UiCtxProjectFocused);
    controller->activate("Space");
    resolver->set(ui::UiCtxHomeOpened);
    controller->activate("Space");
    EXPECT_EQ(dispatched, (std::vector<std::string> { "action://record/stop", "action://playback/toggle-play-stop" }));
}

TEST_F(ShortcutsRegisterTest, UserTableMergesOverTheDefaults)
{
    for (const char* code : { "nav-dev-show-controls", "file-save", "file-open", "file-new", "quit" }) {
        module->add(code, CTX_ANY);
    }
    registerActions();
    // file-new takes file-open's only key and the user has no record of file-open: file-open ends unbound.
    // quit is cleared by the user. file-save has two records, joined in file order.
    writeText(userPath,
        "<Shortcuts>"
        "<SC><key>file-save</key><seq>F2</seq></SC>"
        "<SC><key>file-new</key><seq>Ctrl+O</seq></SC>"
        "<SC><key>quit</key></SC>"
        "<SC><key>file-save</key><seq>F12</seq></SC>"
        "<SC><key>nav-dev-show-controls</key><seq>F9</seq></SC>"
        "</Shortcuts>");
    reg->init();
    EXPECT_EQ(sequencesOf("file-save"), (std::vector<std::string> { "F2", "F12" }));
    EXPECT_EQ(sequencesOf("file-new"), (std::vector<std::string> { "Ctrl+O" }));
    EXPECT_FALSE(reg->shortcut("file-open").isValid());
    EXPECT_TRUE(sequencesOf("quit").empty());
    EXPECT_FALSE(reg->isRegistered("Ctrl+Q"));
    // Auto-repeat, which files do not carry, comes back from the default record.
    EXPECT_FALSE(reg->shortcut("nav-dev-show-controls").autoRepeat);
    EXPECT_EQ(reg->defaultShortcut("file-open").sequences, (std::vector<std::string> { "Ctrl+O" }));
}

TEST_F(ShortcutsRegisterTest, StandardKeysExpandToThePlatformBindingsButTheDedicatedKey)
{
    Shortcut copy;
    copy.action = "copy";
    copy.standardKey = QKeySequence::Copy;
    Shortcut withDedicated = copy;
    withDedicated.sequences = { "Copy", "Ctrl+C" };
    Shortcut none;
    none.action = "none";
    ShortcutList list { copy, withDedicated, none };
    ShortcutsRegister::expandStandardKeys(list);
    ShortcutsRegister::makeUnique(list);

    std::vector<std::string> expected;
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::Copy);
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        if (i == 0 || bindings.at(i) != QKeySequence(Qt::Key_Copy)) {
            expected.push_back(bindings.at(i).toString(QKeySequence::PortableText).toStdString());
        }
    }
    ASSERT_EQ(list.size(), 1u);
    // The record's own first binding, then the other record's sequences, then the further bindings.
    std::vector<std::string> got = list.front().sequences;
    std::vector<std::string> want;
    if (!expected.empty()) {
        want.push_back(expected.front());
    }
    want.push_back("Ctrl+C");
    want.insert(want.end(), expected.begin() + (expected.empty() ? 0 : 1), expected.end());
    EXPECT_EQ(got, want);
}

TEST_F(ShortcutsRegisterTest, AdditionalListsSurviveReloadWithAndWithoutAUserFile)
{
    module->add("file-save", CTX_ANY);
    module->add("extra", CTX_ANY);
    registerActions();
    reg->init();
    Shortcut extra;
    extra.action = "extra";
    extra.context = CTX_ANY;
    extra.sequences = { "Ctrl+Y" };
    ASSERT_TRUE(reg->setAdditionalShortcuts("ctx", { extra }));
    EXPECT_EQ(sequencesOf("extra"), (std::vector<std::string> { "Ctrl+Y" }));

    reg->reload();
    EXPECT_EQ(sequencesOf("extra"), (std::vector<std::string> { "Ctrl+Y" })) << "no user file";
    writeText(userPath, "<Shortcuts><SC><key>file-save</key><seq>F2</seq></SC></Shortcuts>");
    reg->reload();
    EXPECT_EQ(sequencesOf("extra"), (std::vector<std::string> { "Ctrl+Y" })) << "with a user file";
}

TEST_F(ShortcutsRegisterTest, SaveKeepsBindingsOfActionsRegisteredLater)
{
    module->add("file-save", CTX_ANY);
    registerActions();
    writeText(userPath, "<Shortcuts><SC><key>plugin-act</key><seq>Ctrl+K</seq></SC></Shortcuts>");
    reg->init();
    EXPECT_FALSE(reg->shortcut("plugin-act").isValid());

    ShortcutList edited = reg->shortcuts();
    edited.front().sequences = { "F5" };
    ASSERT_TRUE(reg->setShortcuts(edited));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(reg->shortcut("plugin-act").isValid());
    EXPECT_TRUE(readText(userPath).contains("<key>plugin-act</key>"));

    // The extension's actions come: its binding is there.
    auto later = std::make_shared<ActionsModule>();
    later->add("plugin-act", CTX_ANY);
    uiActions->reg(later);
    reg->reload();
    EXPECT_EQ(sequencesOf("plugin-act"), (std::vector<std::string> { "Ctrl+K" }));
    EXPECT_EQ(sequencesOf("file-save"), (std::vector<std::string> { "F5" }));
}

TEST_F(ShortcutsRegisterTest, FailedSaveChangesNothing)
{
    module->add("file-save", CTX_ANY);
    module->add("extra", CTX_ANY);
    registerActions();
    reg->init();
    Shortcut extra;
    extra.action = "extra";
    extra.context = CTX_ANY;
    extra.sequences = { "Ctrl+Y" };
    reg->setAdditionalShortcuts("ctx", { extra });
    const ShortcutList before = reg->shortcuts();
    const int changesBefore = changes;

    // The user's file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(userPath));
    ShortcutList edited = before;
    for (Shortcut& sc : edited) {
        if (sc.action == "extra") {
            sc.sequences.clear();
        }
    }
    EXPECT_FALSE(reg->setShortcuts(edited));
    EXPECT_EQ(reg->shortcuts(), before);
    EXPECT_EQ(changes, changesBefore);
    QDir(userPath).removeRecursively();

    // The extra list was not cleared by the failed attempt: a reload still merges its binding.
    reg->reload();
    EXPECT_EQ(sequencesOf("extra"), (std::vector<std::string> { "Ctrl+Y" }));

    // Equal but for contexts: nothing written, nothing sent.
    ShortcutList same = reg->shortcuts();
    for (Shortcut& sc : same) {
        sc.context = "elsewhere";
    }
    const int now = changes;
    EXPECT_TRUE(reg->setShortcuts(same));
    EXPECT_EQ(changes, now);
    EXPECT_FALSE(QFile::exists(userPath));
}

TEST_F(ShortcutsRegisterTest, ImportTakesOnlyFilesThatRead)
{
    module->add("file-save", CTX_ANY);
    registerActions();
    writeText(userPath, "<Shortcuts><SC><key>file-save</key><seq>F2</seq></SC></Shortcuts>");
    reg->init();
    const QByteArray userFile = readText(userPath);
    const QString dir = apptest::makeTempDir("shortcutsimport");

    apptest::LogCapture log;
    const Ret missing = reg->importFromFile((dir + "/missing.xml"));
    EXPECT_EQ(missing.code(), 401);
    EXPECT_TRUE(log.contains("failed import file: "));

    for (const QByteArray& bad : { QByteArray("not a table"), QByteArray(""), QByteArray("<Other/>"),
             QByteArray("<Shortcuts><SC><key>file-save</key><seq>F3</seq></S") }) {
        writeText(dir + "/bad.xml", bad);
        EXPECT_FALSE(reg->importFromFile(dir + "/bad.xml")) << bad.constData();
        EXPECT_EQ(readText(userPath), userFile) << bad.constData();
        EXPECT_EQ(sequencesOf("file-save"), (std::vector<std::string> { "F2" }));
    }

    writeText(dir + "/good.xml", "<Shortcuts><SC><key>file-save</key><seq>F4</seq></SC></Shortcuts>");
    EXPECT_TRUE(reg->importFromFile(dir + "/good.xml"));
    EXPECT_EQ(sequencesOf("file-save"), (std::vector<std::string> { "F4" }));

    ASSERT_TRUE(reg->exportToFile(dir + "/out.xml"));
    EXPECT_TRUE(readText(dir + "/out.xml").contains("<seq>F4</seq>"));

    reg->resetShortcuts();
    EXPECT_FALSE(QFile::exists(userPath));
    EXPECT_EQ(sequencesOf("file-save"), (std::vector<std::string> { "Ctrl+S" }));
}

TEST_F(ShortcutsRegisterTest, ActiveFlagAnnouncesChangesOnly)
{
    int sent = 0;
    reg->activeChanged().onReceive(&receiver, [&sent]() { ++sent; });
    reg->setActive(true);
    EXPECT_EQ(sent, 0);
    reg->setActive(false);
    reg->setActive(false);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(reg->active());
}
