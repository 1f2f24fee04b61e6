#include <clocale>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "framework/global/settings.h"

#include "apptestutils.h"

using namespace loom;

namespace {
struct Listener : public brio::async::Asyncable
{
    std::vector<Val> received;

    void listen(Settings& settings, const Settings::Key& key)
    {
        settings.valueChanged(key).onReceive(this, [this](const Val& v) { received.push_back(v); });
    }
};

const Settings::Key flagKey { "moduleA", "app/flag" };
const Settings::Key countKey { "moduleA", "app/count" };
const Settings::Key ratioKey { "moduleA", "app/ratio" };
const Settings::Key recentKey { "moduleA", "app/recent" };
const Settings::Key nameKey { "moduleA", "app/name" };

// A first run of the program that stores a few values (args: the application name), so that the test
// reads them as a later run does.
int settingsWriterMain(const QStringList& args)
{
    QCoreApplication::setOrganizationName("MarigoldTests");
    QCoreApplication::setApplicationName(args.value(0));
    Settings settings;
    settings.load();
    settings.setLocalValue(flagKey, Val(true));
    settings.setLocalValue(countKey, Val(5));
    settings.setLocalValue(ratioKey, Val(0.25));
    settings.setLocalValue(recentKey, Val(ValList { Val("a.mgp3"), Val("b.mgp3") }));
    settings.setLocalValue(nameKey, Val("Ünïcode"));
    return 0;
}

const apptest::ChildRole s_settingsWriter("settings-writer", settingsWriterMain);

// The process locale set to one whose decimal point is a comma, for the life of the object.
class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        m_previous = std::setlocale(LC_ALL, nullptr);
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }

    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
} // namespace

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::ensureApp();
        // One INI file and data folder per test.
        static int counter = 0;
        QCoreApplication::setApplicationName("SettingsTest" + QString::number(++counter));
    }

    void TearDown() override { QCoreApplication::setApplicationName("GlobalTests"); }

    // What the file holds, read apart from the store.
    static QVariant fileValue(const Settings& settings, const QString& name)
    {
        QSettings file(settings.filePath().asQString(), QSettings::IniFormat);
        return file.value(name);
    }
};

TEST_F(SettingsTest, FileLivesUnderTheUserConfigFolderAndSurvivesARestart)
{
    CommaDecimalLocale locale;
    const std::string localeBefore = std::setlocale(LC_NUMERIC, nullptr);

    const apptest::ChildResult writer
        = apptest::runChild("settings-writer", { QCoreApplication::applicationName() }, apptest::testHome());
    ASSERT_EQ(writer.exitCode, 0) << writer.output.toStdString();

    const QString expected = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/"
        + QCoreApplication::organizationName() + "/" + QCoreApplication::applicationName() + ".ini";
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_EQ(apptest::readTextFile(expected).find("moduleA"), std::string::npos) << "module names stay out";

    Settings settings;
    EXPECT_EQ(settings.filePath().asQString(), expected);
    settings.load();

    // Read back as text; registering the default gives the item the default's type and keeps the content.
    const Val storedFlag = settings.value(flagKey);
    EXPECT_EQ(storedFlag.type(), Val::Type::String);
    EXPECT_EQ(storedFlag.toString(), "true");
    settings.registerDefault(flagKey, Val(false));
    EXPECT_EQ(settings.value(flagKey).type(), Val::Type::Bool);
    EXPECT_TRUE(settings.value(flagKey).toBool());
    EXPECT_EQ(settings.defaultValue(flagKey), Val(false));

    settings.registerDefault(countKey, Val(1));
    EXPECT_EQ(settings.value(countKey).toInt(), 5);

    // Numbers are written and read in the "C" conventions whatever the locale, which nobody switched.
    settings.registerDefault(ratioKey, Val(1.0));
    EXPECT_DOUBLE_EQ(settings.value(ratioKey).toDouble(), 0.25);
    EXPECT_NE(apptest::readTextFile(expected).find("ratio=0.25"), std::string::npos);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), localeBefore);
    if (!locale.active()) {
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed; numbers were checked in the C locale only";
    }

    const ValList recent = settings.value(recentKey).toList();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].toString(), "a.mgp3");
    EXPECT_EQ(recent[1].toString(), "b.mgp3");
    EXPECT_EQ(settings.value(nameKey).toString(), "Ünïcode");

    // Items read from the file keep an empty module name.
    EXPECT_EQ(settings.allItems().at(flagKey).key.moduleName, "");
}

TEST_F(SettingsTest, KeysAreIdentifiedByTheirTextAlone)
{
    Settings settings;
    settings.registerDefault(Settings::Key("moduleA", "shared/key"), Val(3));
    EXPECT_EQ(settings.value(Settings::Key("moduleB", "shared/key")), Val(3));

    Listener listener;
    listener.listen(settings, Settings::Key("moduleC", "shared/key"));
    settings.setLocalValue(Settings::Key("moduleB", "shared/key"), Val(4));
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], Val(4));
    EXPECT_EQ(settings.allItems().size(), 1u);
    EXPECT_EQ(settings.allItems().begin()->first.moduleName, "moduleA");

    EXPECT_TRUE(settings.value(Settings::Key("moduleA", "missing")).isNull());
}

TEST_F(SettingsTest, AnUnchangedValueIsNeitherWrittenNorSent)
{
    Settings settings;
    settings.registerDefault(countKey, Val(1));

    Listener listener;
    listener.listen(settings, countKey);

    settings.setLocalValue(countKey, Val(1));
    EXPECT_TRUE(listener.received.empty());
    EXPECT_FALSE(fileValue(settings, "app/count").isValid());

    settings.setLocalValue(countKey, Val(2));
    settings.setLocalValue(countKey, Val(2));
    EXPECT_EQ(listener.received, std::vector<Val> { Val(2) });
    EXPECT_EQ(fileValue(settings, "app/count").toInt(), 2);
}

TEST_F(SettingsTest, TransactionAnnouncesAtOnceAndWritesOnlyOnCommit)
{
    Settings settings;
    settings.registerDefault(countKey, Val(1));
    settings.setLocalValue(countKey, Val(2));

    Listener listener;
    listener.listen(settings, countKey);

    settings.beginTransaction(false);
    settings.setLocalValue(countKey, Val(3));
    EXPECT_EQ(listener.received, std::vector<Val> { Val(3) });
    EXPECT_EQ(settings.value(countKey), Val(3));
    EXPECT_EQ(fileValue(settings, "app/count").toInt(), 2);

    settings.commitTransaction(false);
    EXPECT_EQ(fileValue(settings, "app/count").toInt(), 3);
    EXPECT_EQ(settings.value(countKey), Val(3));
    EXPECT_EQ(listener.received.size(), 1u) << "nothing more is sent on commit";
}

TEST_F(SettingsTest, RollbackSendsTheCommittedValuesBack)
{
    Settings settings;
    settings.registerDefault(countKey, Val(1));
    settings.registerDefault(nameKey, Val("kept"));

    Listener countListener, nameListener, newListener;
    countListener.listen(settings, countKey);
    nameListener.listen(settings, nameKey);
    const Settings::Key newKey("moduleA", "app/new");
    newListener.listen(settings, newKey);

    settings.beginTransaction(false);
    settings.setLocalValue(countKey, Val(7));
    settings.setLocalValue(newKey, Val("only in the transaction"));
    settings.rollbackTransaction(false);

    EXPECT_EQ(countListener.received, (std::vector<Val> { Val(7), Val(1) }));
    EXPECT_TRUE(nameListener.received.empty()) << "unchanged keys hear nothing";
    ASSERT_EQ(newListener.received.size(), 2u);
    EXPECT_TRUE(newListener.received[1].isNull());

    EXPECT_EQ(settings.value(countKey), Val(1));
    EXPECT_TRUE(settings.value(newKey).isNull());
    EXPECT_FALSE(fileValue(settings, "app/count").isValid());
}

TEST_F(SettingsTest, DefaultRegisteredDuringATransactionShowsWhenItEnds)
{
    Settings settings;
    settings.beginTransaction(false);
    settings.registerDefault(countKey, Val(9));
    EXPECT_TRUE(settings.value(countKey).isNull());

    {
        apptest::LogCapture log;
        settings.beginTransaction(false);
        EXPECT_TRUE(log.contains("Transaction is already started"));
    }
    EXPECT_TRUE(settings.value(countKey).isNull()) << "the open transaction keeps its working copy";

    settings.commitTransaction(false);
    EXPECT_EQ(settings.value(countKey), Val(9));
}

TEST_F(SettingsTest, ResetWithoutNoticesEmptiesTheFileAndKeepsTheReportedValues)
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataDir + "/logs");
    QFile(dataDir + "/logs/old.log").open(QIODevice::WriteOnly);

    Settings settings;
    settings.registerDefault(countKey, Val(1));
    settings.setLocalValue(countKey, Val(2));
    settings.registerDefault(nameKey, Val("default"));

    Listener listener;
    listener.listen(settings, countKey);

    const Settings::Key newKey("moduleA", "app/new");
    settings.beginTransaction(false);
    settings.setLocalValue(nameKey, Val("working"));
    settings.setLocalValue(newKey, Val(1));
    listener.received.clear();

    settings.reset(false, false, true);

    EXPECT_TRUE(listener.received.empty());
    EXPECT_FALSE(fileValue(settings, "app/count").isValid());
    EXPECT_EQ(settings.value(countKey), Val(2));
    EXPECT_EQ(settings.value(nameKey), Val("working")) << "the working value stays in memory";
    EXPECT_TRUE(settings.value(newKey).isNull()) << "keys only in the transaction are dropped";

    // The data folder is there again, empty.
    EXPECT_TRUE(QDir(dataDir).exists());
    EXPECT_TRUE(QDir(dataDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(SettingsTest, ResetWithNoticesReturnsEveryValueToItsDefault)
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataDir);
    QFile(dataDir + "/keep.txt").open(QIODevice::WriteOnly);

    Settings settings;
    settings.registerDefault(countKey, Val(1));
    settings.registerDefault(nameKey, Val("default"));
    settings.setLocalValue(countKey, Val(2));

    Listener countListener, nameListener, newListener;
    countListener.listen(settings, countKey);
    nameListener.listen(settings, nameKey);
    const Settings::Key newKey("moduleA", "app/new");
    newListener.listen(settings, newKey);

    settings.beginTransaction(false);
    settings.setLocalValue(newKey, Val(5));
    newListener.received.clear();

    settings.reset(true, true, false);

    EXPECT_EQ(countListener.received, std::vector<Val> { Val(1) });
    EXPECT_TRUE(nameListener.received.empty());
    ASSERT_EQ(newListener.received.size(), 1u);
    EXPECT_TRUE(newListener.received[0].isNull());
    EXPECT_EQ(settings.value(countKey), Val(1));
    EXPECT_FALSE(fileValue(settings, "app/count").isValid());
    EXPECT_TRUE(QFile::exists(dataDir + "/keep.txt")) << "default settings kept: the data folder stays";
}
