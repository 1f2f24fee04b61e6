#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/debug.h>

#include "BasicUI.h"
#include "IniSettings.h"
#include "Prefs.h"
#include "RecordingBasicUI.h"
#include "WxPrinters.h"

using testsupport::InstalledIniSettings;

namespace {
// Collects failed wx assertions instead of letting the default handler report them.
class AssertionRecorder
{
public:
    AssertionRecorder()
    {
        sConditions.clear();
        mPrevious = wxSetAssertHandler(&Record);
    }
    ~AssertionRecorder() { wxSetAssertHandler(mPrevious); }
    const std::vector<std::string>& Conditions() const { return sConditions; }

private:
    static void Record(const wxString&, int, const wxString&, const wxString& condition, const wxString&)
    {
        sConditions.push_back(condition.utf8_string());
    }
    static inline std::vector<std::string> sConditions;
    wxAssertHandler_t mPrevious;
};

EnumValueSymbols ThreeSymbols()
{
    return { { "low", TranslatableString("prefs-test", "Low") }, { "mid", TranslatableString("prefs-test", "Mid") },
        { "high", TranslatableString("prefs-test", "High") } };
}
} // namespace

TEST(Setting, ReadsAndWritesThroughTheStore)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    StringSetting name { L"/Test/Name", wxString("none") };

    EXPECT_EQ(bpm.Read(), 120) << "a missing value reads as the default";
    int out = 0;
    EXPECT_FALSE(bpm.Read(&out));
    EXPECT_EQ(out, 120);

    const int flushes = prefs.Store().flushCount;
    EXPECT_TRUE(bpm.Write(90));
    EXPECT_TRUE(name.Write("song"));
    EXPECT_EQ(prefs.Store().flushCount, flushes) << "writing never flushes";
    prefs.Store().Flush();
    EXPECT_EQ(prefs.ReadFromDisk("/GUI/BPM"), "90");
    EXPECT_EQ(bpm.Read(), 90);
    EXPECT_TRUE(bpm.Read(&out));
    EXPECT_EQ(out, 90);
    EXPECT_EQ(name.Read(), "song");

    prefs.Store().Write("/GUI/BPM", 100);
    EXPECT_EQ(bpm.Read(), 100) << "every read goes to the store";

    EXPECT_TRUE(bpm.Delete());
    EXPECT_FALSE(bpm.Delete());
    EXPECT_EQ(bpm.Read(), 120);

    prefs.Store().failWrites = true;
    EXPECT_FALSE(bpm.Write(1)) << "the store's failure is the setting's answer";
}

TEST(Setting, DefaultFunctionIsAskedAtEveryUse)
{
    InstalledIniSettings prefs;
    double base = 1.5;
    DoubleSetting rate { "/Test/Rate", [&] { return base; } };
    EXPECT_EQ(rate.Read(), 1.5);
    base = 3.0;
    EXPECT_EQ(rate.GetDefault(), 3.0);
    EXPECT_EQ(rate.Read(), 3.0);
}

TEST(Setting, WithoutAStoreReadsEmptyAndWritesFail)
{
    ASSERT_EQ(CurrentSettingsStore(), nullptr);
    IntSetting bpm { "/GUI/BPM", 120 };
    StringSetting name { "/Test/Name", wxString("none") };
    BoolSetting flag { "/Test/Flag", true };

    EXPECT_EQ(bpm.Read(), 0) << "not the default";
    EXPECT_EQ(name.Read(), "");
    EXPECT_FALSE(flag.Read());
    int out = 0;
    EXPECT_FALSE(bpm.Read(&out));
    EXPECT_EQ(out, 120);
    EXPECT_FALSE(bpm.Write(5));
    EXPECT_FALSE(bpm.Delete());
    EXPECT_FALSE(flag.Toggle());
}

TEST(Setting, ToggleAnswersWhetherTheWriteSucceeded)
{
    InstalledIniSettings prefs;
    BoolSetting flag { "/Test/Flag", false };
    prefs.Store().Write("/Test/Flag", true);
    EXPECT_TRUE(flag.Toggle());
    EXPECT_FALSE(flag.Read());
    EXPECT_TRUE(flag.Toggle());
    EXPECT_TRUE(flag.Read());
}

TEST(SettingTransaction, CommitWritesOnceAtTheOutermostLevelAndFlushesOnce)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    BoolSetting flag { "/Test/Flag", false };
    bpm.Write(100);
    const int flushes = prefs.Store().flushCount;
    {
        SettingTransactionScope outer;
        {
            SettingTransactionScope inner;
            EXPECT_TRUE(bpm.Write(90));
            EXPECT_TRUE(flag.Write(true));
            EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 100) << "the store waits for the commit";
            EXPECT_TRUE(inner.Commit());
            EXPECT_FALSE(inner.Commit()) << "a scope commits once";
        }
        EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 100) << "an inner commit writes nothing";
        EXPECT_EQ(prefs.Store().flushCount, flushes);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(prefs.Store().flushCount, flushes + 1);
    EXPECT_EQ(prefs.ReadFromDisk("/GUI/BPM"), "90");
    EXPECT_EQ(prefs.ReadFromDisk("/Test/Flag"), "1");
}

TEST(SettingTransaction, ReadInsideTheScopeKeepsThePendingValue)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    bpm.Write(100);
    {
        SettingTransactionScope scope;
        bpm.Write(90);
        EXPECT_EQ(bpm.Read(), 90) << "the value written in this transaction";
        int out = 0;
        EXPECT_TRUE(bpm.Read(&out));
        EXPECT_EQ(out, 90);
        EXPECT_TRUE(scope.Commit());
    }
    EXPECT_EQ(bpm.Read(), 90) << "reading did not throw the pending value away";
    EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 90);
}

TEST(SettingTransaction, UncommittedScopesRestoreEveryLevel)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    bpm.Write(100);
    {
        SettingTransactionScope outer;
        bpm.Write(90);
        {
            SettingTransactionScope inner;
            bpm.Write(80);
            EXPECT_EQ(bpm.Read(), 80);
        }
        EXPECT_EQ(bpm.Read(), 90) << "the inner rollback returns to the outer pending value";
        EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 100);
    }
    EXPECT_EQ(bpm.Read(), 100);
    EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 100);
}

TEST(SettingTransaction, EnlistingTwiceRecordsOnce)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    EXPECT_EQ(SettingTransactionScope::Enlist(bpm), SettingTransactionScope::NotAdded);
    SettingTransactionScope scope;
    const int writes = prefs.Store().writeCount;
    EXPECT_EQ(SettingTransactionScope::Enlist(bpm), SettingTransactionScope::Added);
    EXPECT_EQ(SettingTransactionScope::Enlist(bpm), SettingTransactionScope::PreviouslyAdded);
    bpm.Write(1);
    bpm.Write(2);
    EXPECT_EQ(prefs.Store().writeCount, writes);
    EXPECT_TRUE(scope.Commit());
    EXPECT_EQ(prefs.Store().writeCount, writes + 1);
    EXPECT_EQ(SettingTransactionScope::Enlist(bpm), SettingTransactionScope::NotAdded)
        << "a committed scope takes no more settings";
    EXPECT_TRUE(bpm.Write(3));
    EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 3) << "writes after the commit go straight through";
}

TEST(SettingTransaction, AFailedCommitRollsBackOnDestruction)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    bpm.Write(100);
    {
        SettingTransactionScope scope;
        bpm.Write(90);
        prefs.Store().failWrites = true;
        EXPECT_FALSE(scope.Commit());
        prefs.Store().failWrites = false;
    }
    EXPECT_EQ(bpm.Read(), 100);

    {
        SettingTransactionScope scope;
        bpm.Write(80);
        prefs.Store().failFlush = true;
        EXPECT_FALSE(scope.Commit()) << "an unflushed commit is no success";
        prefs.Store().failFlush = false;
    }
}

TEST(SettingTransaction, AnOuterScopeEndedFirstTakesItsInnerScopesAlong)
{
    InstalledIniSettings prefs;
    IntSetting bpm { "/GUI/BPM", 120 };
    bpm.Write(100);

    auto outer = std::make_unique<SettingTransactionScope>();
    bpm.Write(90);
    auto inner = std::make_unique<SettingTransactionScope>();
    bpm.Write(80);

    outer.reset();
    EXPECT_EQ(bpm.Read(), 100) << "both levels rolled back";
    EXPECT_FALSE(inner->Commit()) << "the inner scope ended with its enclosing one";
    EXPECT_TRUE(bpm.Write(70)) << "no scope is left on the stack to swallow writes";
    EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 70);
    inner.reset();
    EXPECT_EQ(bpm.Read(), 70);

    SettingTransactionScope fresh;
    bpm.Write(60);
    EXPECT_TRUE(fresh.Commit()) << "a new scope is the outermost again";
    EXPECT_EQ(prefs.Store().ReadWithDefault("/GUI/BPM", 0L), 60);
}

TEST(ChoiceSetting, AcceptsOnlyItsSymbols)
{
    InstalledIniSettings prefs;
    ChoiceSetting quality { "/Test/Quality", ThreeSymbols(), 1 };
    EXPECT_EQ(quality.Default().Internal(), "mid");
    EXPECT_EQ(quality.Read(), "mid");

    EXPECT_FALSE(quality.Write("HIGH")) << "names compare case-sensitively";
    EXPECT_FALSE(prefs.Store().HasEntry("/Test/Quality"));
    EXPECT_TRUE(quality.Write("high"));
    EXPECT_EQ(quality.Read(), "high");

    prefs.Store().Write("/Test/Quality", wxString("from-a-newer-version"));
    EXPECT_EQ(quality.Read(), "mid") << "unknown stored symbols read as the default";

    ChoiceSetting noDefault { "/Test/Other", ThreeSymbols() };
    EXPECT_TRUE(noDefault.Default().empty());
    EXPECT_TRUE(noDefault.Default().Msgid().isEmpty());
}

TEST(EnumSetting, MigratesTheOldIntegerKeyOnce)
{
    InstalledIniSettings prefs;
    EnumSetting<int> quality { "/Test/Quality", ThreeSymbols(), 0, { 0, 1, 2 }, "/Test/OldQuality" };
    prefs.Store().Write("/Test/OldQuality", 2);
    const int flushes = prefs.Store().flushCount;

    EXPECT_EQ(quality.ReadWithDefault("low"), "high");
    EXPECT_EQ(prefs.Store().ReadWithDefault("/Test/Quality", wxString()), "high");
    EXPECT_EQ(prefs.Store().flushCount, flushes + 1);
    EXPECT_TRUE(prefs.Store().HasEntry("/Test/OldQuality")) << "the old key stays";
    EXPECT_EQ(quality.ReadEnum(), 2);

    prefs.Store().Remove("/Test/Quality");
    prefs.Store().Write("/Test/OldQuality", 1);
    EXPECT_EQ(quality.Read(), "low") << "no second migration in one run";
    EXPECT_FALSE(prefs.Store().HasEntry("/Test/Quality"));

    EnumSetting<int> unknownOld { "/Test/Q2", ThreeSymbols(), 1, { 10, 20, 30 }, "/Test/OldQ2" };
    prefs.Store().Write("/Test/OldQ2", 99);
    EXPECT_EQ(unknownOld.Read(), "mid") << "an unknown old value migrates to the default symbol";
    EXPECT_EQ(prefs.Store().ReadWithDefault("/Test/Q2", wxString()), "mid");
}

TEST(EnumSetting, IntegerAccess)
{
    InstalledIniSettings prefs;
    enum class Mode { A = 5, B = 7, C = 9 };
    EnumSetting<Mode> mode { "/Test/Mode", ThreeSymbols(), 2, { Mode::A, Mode::B, Mode::C } };
    EXPECT_EQ(mode.ReadEnum(), Mode::C);
    EXPECT_TRUE(mode.WriteEnum(Mode::A));
    EXPECT_EQ(prefs.Store().ReadWithDefault("/Test/Mode", wxString()), "low");
    EXPECT_EQ(mode.ReadEnum(), Mode::A);
    EXPECT_FALSE(mode.WriteInt(6));
    EXPECT_EQ(mode.FindInt(6), 3u);

    prefs.Store().Remove("/Test/Mode");
    EXPECT_EQ(mode.ReadIntWithDefault(7), 7);

    AssertionRecorder assertions;
    EXPECT_EQ(mode.ReadIntWithDefault(8), 8) << "an int without a symbol falls back to itself";
    EXPECT_FALSE(assertions.Conditions().empty());
}

TEST(EnumValueSymbols, ColumnsPairUpAndMismatchesAreReported)
{
    AssertionRecorder assertions;
    wxArrayString internals;
    internals.push_back("a");
    internals.push_back("b");
    EnumValueSymbols symbols(TranslatableStrings { TranslatableString("prefs-test", "A") }, internals);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].Internal(), "a");
    EXPECT_EQ(assertions.Conditions(), std::vector<std::string> { "false" });
    EXPECT_EQ(symbols.GetInternals().size(), 2u) << "the given column is kept";

    EnumValueSymbols listed = ThreeSymbols();
    EXPECT_EQ(listed.GetInternals().size(), 3u);
    EXPECT_EQ(listed.GetMsgids().at(2).message(), "High");
}

TEST(StickySetting, SurvivesAResetOfAllPreferences)
{
    testsupport::RecordingBasicUI ui;
    InstalledIniSettings prefs;
    IntSetting plain { "/Test/Plain", 1 };
    plain.Write(5);
    InstanceIdSetting.Write("1234");
    EXPECT_FALSE(prefs.Store().HasEntry("SendAnonymousUsageInfo"));

    ResetAllPreferences();
    EXPECT_EQ(plain.Read(), 1) << "ordinary preferences are cleared";
    EXPECT_EQ(InstanceIdSetting.Read(), "1234");
    EXPECT_FALSE(prefs.Store().HasEntry("SendAnonymousUsageInfo")) << "a sticky setting without value stays absent";
    EXPECT_FALSE(prefs.Store().HasEntry("/Update/DefaultUpdatesChecking"));
    EXPECT_TRUE(UpdatesCheckingDefaultSetting.Read()) << "its default";
}

namespace {
struct Listener final : PrefsListener
{
    void UpdatePreferences() override { calls.push_back(0); }
    void UpdateSelectedPreferences(int id) override { calls.push_back(id); }
    std::vector<int> calls;
};

struct PlainListener final : PrefsListener
{
    void UpdatePreferences() override { ++updates; }
    int updates = 0;
};

struct Initializer final : PreferenceInitializer
{
    explicit Initializer(std::vector<Initializer*>& log)
        : mLog { log }
    { }
    void operator()() override { mLog.push_back(this); }
    std::vector<Initializer*>& mLog;
};
} // namespace

TEST(PrefsListener, BroadcastsArriveLaterBySign)
{
    BasicUI::ProcessPending(); // whatever earlier code left queued
    Listener early;
    PrefsListener::Broadcast(0);
    PrefsListener::Broadcast(5);
    PrefsListener::Broadcast(-1);
    Listener late; // made before the deferred work runs: still told
    PlainListener plain;
    // A listener destroyed before delivery is not called (the sanitizer would catch a stale one).
    std::make_unique<Listener>().reset();
    EXPECT_TRUE(early.calls.empty());

    BasicUI::ProcessPending();
    EXPECT_EQ(early.calls, (std::vector<int> { 0, 5, 0 }));
    EXPECT_EQ(late.calls, early.calls);
    EXPECT_EQ(plain.updates, 2) << "selected updates do nothing unless overridden";
}

TEST(PreferenceInitializer, ReappliesInAddressOrderWhileRegistered)
{
    std::vector<Initializer*> log;
    auto first = std::make_unique<Initializer>(log);
    auto second = std::make_unique<Initializer>(log);
    ReapplyAllInitializers();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_LT(log[0], log[1]);
    second.reset();
    log.clear();
    ReapplyAllInitializers();
    EXPECT_EQ(log, (std::vector<Initializer*> { first.get() }));
}

TEST(Prefs, FileVersionAndWarningKeys)
{
    int major = -1, minor = -1, micro = -1;
    GetPreferencesFileVersion(major, minor, micro);
    EXPECT_EQ(std::vector<int>({ major, minor, micro }), std::vector<int>({ 0, 0, 0 }));
    SetPreferencesFileVersion(3, 4, 5);
    GetPreferencesFileVersion(major, minor, micro);
    EXPECT_EQ(std::vector<int>({ major, minor, micro }), std::vector<int>({ 3, 4, 5 }));
    EXPECT_EQ(WarningPreferencePath("DropoutDetected"), "/Warnings/DropoutDetected");
}
