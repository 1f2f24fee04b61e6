#include "shortcutsfixture.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
class ShortcutsFileTest : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        module->add("a", CTX_ANY);
        module->add("b", CTX_PROJECT_FOCUSED);
        registerActions();
        path = apptest::makeTempDir("shortcutsfile") + "/file.xml";
    }

    ShortcutList read(const QByteArray& text, bool* ok = nullptr)
    {
        writeText(path, text);
        ShortcutList list;
        const bool result = reg->readFromFile(list, path);
        if (ok) {
            *ok = result;
        }
        return list;
    }

    QString path;
};

Shortcut sc(const std::string& action, std::vector<std::string> seqs, bool autoRepeat = true,
    QKeySequence::StandardKey key = QKeySequence::UnknownKey)
{
    Shortcut s;
    s.action = action;
    s.sequences = std::move(seqs);
    s.autoRepeat = autoRepeat;
    s.standardKey = key;
    return s;
}
} // namespace

// Bad input gives false or drops the record, keeps what was read before an error, and never crashes.
TEST_F(ShortcutsFileTest, BadInputIsRefusedOrDropped)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        bool ok;
        ShortcutList expected;
    };
    const Case cases[] = {
        { "lower-case root", "<shortcuts><SC><key>a</key></SC></shortcuts>", false, {} },
        { "other root", "<Shortcut><SC><key>a</key><seq>A</seq></SC></Shortcut>", false, {} },
        { "empty", "", false, {} },
        { "not XML", "Ctrl+S = file-save\n", false, {} },
        // The XML reader parses the whole document first: an error anywhere leaves nothing read.
        { "error mid-file",
            "<Shortcuts><SC><key>a</key><seq>A</seq></SC><SC><key>b</key></SC><SC><key>a</seq></SC></Shortcuts>", false,
            {} },
        { "no key", "<Shortcuts><SC><seq>A</seq></SC><SC><key>b</key></SC></Shortcuts>", true, { sc("b", {}) } },
        { "unknown action", "<Shortcuts><SC><key>zz</key><seq>A</seq></SC></Shortcuts>", true, {} },
        { "other elements skipped",
            "<Shortcuts><X><SC><key>b</key></SC></X><SC a='1'><context>x<seq>Q</seq></context><key>a</key>"
            "<!-- c --></SC></Shortcuts>",
            true, { sc("a", {}) } },
        { "later key and std win, seqs in order",
            "<Shortcuts><SC><key>b</key><std>3</std><seq>1</seq><key>a</key><seq>2</seq><std>9</std><seq>3</seq></SC>"
            "</Shortcuts>",
            true, { sc("a", { "1", "2", "3" }, true, QKeySequence::Copy) } },
        { "autorepeat numbers",
            "<Shortcuts><SC><key>a</key><autorepeat>0</autorepeat></SC><SC><key>a</key><autorepeat>00</autorepeat></SC>"
            "<SC><key>a</key><autorepeat></autorepeat></SC><SC><key>a</key><autorepeat>-1</autorepeat></SC>"
            "<SC><key>a</key><autorepeat>2</autorepeat></SC><SC><key>a</key><autorepeat> 1</autorepeat></SC>"
            "<SC><key>a</key><autorepeat>1 "
            "</autorepeat></SC><SC><key>a</key><autorepeat>on</autorepeat></SC></Shortcuts>",
            true,
            { sc("a", {}, false), sc("a", {}, false), sc("a", {}, false), sc("a", {}), sc("a", {}), sc("a", {}),
                sc("a", {}, false), sc("a", {}, false) } },
        { "numbers past 32 bits keep their low bits; a number that is no standard key reads as none",
            "<Shortcuts><SC><key>a</key><std>4294967305</std></SC><SC><key>a</key><std>99999999999999999999999</std>"
            "</SC><SC><key>a</key><autorepeat>4294967296</autorepeat></SC><SC><key>a</key><std>4096</std></SC>"
            "</Shortcuts>",
            true, { sc("a", {}, true, QKeySequence::Copy), sc("a", {}), sc("a", {}, false), sc("a", {}) } },
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const ShortcutList list = read(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(list, c.expected) << c.name;
    }

    ShortcutList list;
    EXPECT_FALSE(reg->readFromFile(list, path + ".missing"));
    EXPECT_TRUE(list.empty());
}

TEST_F(ShortcutsFileTest, RecordsTakeTheContextOfTheirAction)
{
    const ShortcutList list = read("<Shortcuts><SC><key>a</key></SC><SC><key>b</key></SC></Shortcuts>");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().context, CTX_ANY);
    EXPECT_EQ(list.back().context, CTX_PROJECT_FOCUSED);
}

TEST_F(ShortcutsFileTest, WrittenFileReadsBackWithoutAutoRepeatOrContext)
{
    const ShortcutList written { sc("a", { "Ctrl+&", "<", "Shift+`" }, false), sc("b", {}, true, QKeySequence::Copy) };
    ASSERT_TRUE(reg->writeToFile(written, path));
    const QByteArray text = readText(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<seq>Ctrl+&amp;</seq>"));
    EXPECT_TRUE(text.contains("<seq>&lt;</seq>"));
    EXPECT_TRUE(text.contains("<std>9</std>"));
    EXPECT_FALSE(text.contains("autorepeat"));

    ShortcutList back;
    ASSERT_TRUE(reg->readFromFile(back, path));
    EXPECT_EQ(back, (ShortcutList { sc("a", { "Ctrl+&", "<", "Shift+`" }), sc("b", {}, true, QKeySequence::Copy) }));

    ASSERT_TRUE(reg->writeToFile({}, path));
    back.clear();
    EXPECT_TRUE(reg->readFromFile(back, path));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(readText(path).contains("<SC"));

    // A folder where the file should be: the write fails.
    EXPECT_FALSE(reg->writeToFile(written, apptest::makeTempDir("shortcutsfile")));
}
