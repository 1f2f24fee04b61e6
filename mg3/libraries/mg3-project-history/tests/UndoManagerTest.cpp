#include "ProjectHistory.h"
#include "UndoManager.h"

#include "MarigoldProject.h"
#include "RecordingBasicUI.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The data the test snapshot takes: what a project's tracks would be
int gValue = 0;
bool gRecording = false;

struct ValueSnapshot final : UndoStateExtension
{
    explicit ValueSnapshot(int value)
        : value { value }
    { }
    void RestoreInto(MarigoldProject&) override { gValue = value; }
    bool AllowsUndoRedo(MarigoldProject&) const override { return !gRecording; }
    const int value;
};

const UndoStateExtensionRegistry::Entry valueEntry { typeid(ValueSnapshot),
    [](MarigoldProject&) { return std::make_shared<ValueSnapshot>(gValue); } };

int SnapshotValue(const UndoStackElem& elem)
{
    return static_cast<const ValueSnapshot&>(*elem.extensions.at(typeid(ValueSnapshot))).value;
}

TranslatableString Text(const char* text)
{
    return TranslatableString::Verbatim(QString::fromUtf8(text));
}

class UndoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gValue = 0;
        gRecording = false;
        subscription = manager.Subscribe([this](const UndoRedoMessage& message) { messages.push_back(message.type); });
    }
    void TearDown() override { manager.ClearAll(); }

    void PushValue(int value, const char* text, UndoPushFlags flags = UndoPushFlags::None)
    {
        gValue = value;
        history.Push(Text(text), Text(text), flags);
    }

    std::vector<int> StackValues()
    {
        std::vector<int> values;
        manager.Visit(
            [&](const UndoStackElem& elem) { values.push_back(SnapshotValue(elem)); }, 0, manager.StateCount());
        return values;
    }

    testsupport::RecordingBasicUI ui;
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    UndoManager& manager = UndoManager::Get(*project);
    ProjectHistory& history = ProjectHistory::Get(*project);
    Observer::Subscription subscription;
    std::vector<UndoRedoMessage::Type> messages;
};

} // namespace

TEST_F(UndoManagerTest, StartedHistoryHasOneSavedStateAndNothingToUndo)
{
    history.StartHistory();
    EXPECT_EQ(manager.StateCount(), 1u);
    EXPECT_EQ(manager.CurrentIndex(), 0);
    EXPECT_EQ(manager.SavedIndex(), 0);
    EXPECT_FALSE(manager.HasUnsavedChanges());
    EXPECT_FALSE(history.UndoAvailable());
    EXPECT_FALSE(history.RedoAvailable());
    manager.Visit(
        [](const UndoStackElem& elem) { EXPECT_EQ(elem.description.untranslated(), "Created new project"); }, 0, 1);
}

TEST_F(UndoManagerTest, UndoAndRedoRestoreSnapshotsAndAPushDropsTheRedoStates)
{
    history.StartHistory();
    PushValue(1, "one");
    PushValue(2, "two");
    PushValue(3, "three");
    manager.MarkSaved();
    ASSERT_EQ(StackValues(), (std::vector<int> { 0, 1, 2, 3 }));

    const auto restore = [&](const UndoStackElem& elem) { history.RestoreFrom(elem, false); };
    manager.Undo(restore);
    manager.Undo(restore);
    EXPECT_EQ(gValue, 1);
    EXPECT_TRUE(manager.RedoAvailable());
    manager.Redo(restore);
    EXPECT_EQ(gValue, 2);

    // The saved state lies after current: a new push leaves it behind
    PushValue(7, "seven");
    EXPECT_EQ(StackValues(), (std::vector<int> { 0, 1, 2, 7 }));
    EXPECT_EQ(manager.CurrentIndex(), 3);
    EXPECT_EQ(manager.SavedIndex(), -1);
    EXPECT_FALSE(manager.RedoAvailable());

    // Restoring a state twice works from the same snapshot
    history.SetStateTo(1, false);
    EXPECT_EQ(gValue, 1);
    gValue = 99;
    history.RevertToCurrent();
    EXPECT_EQ(gValue, 1);
}

TEST_F(UndoManagerTest, ConsolidationMergesOnlyRepeatedPushesOfOneAction)
{
    history.StartHistory();
    PushValue(1, "move", UndoPushFlags::Consolidate);
    manager.MarkSaved();
    PushValue(2, "move", UndoPushFlags::Consolidate);
    EXPECT_EQ(StackValues(), (std::vector<int> { 0, 2 }));
    // The merged state no longer matches the file
    EXPECT_EQ(manager.SavedIndex(), -1);

    PushValue(3, "other", UndoPushFlags::Consolidate);
    EXPECT_EQ(StackValues(), (std::vector<int> { 0, 2, 3 }));

    manager.Undo([](const UndoStackElem&) {});
    manager.Redo([](const UndoStackElem&) {});
    // An undo or redo ends consolidation even for the same text
    PushValue(4, "other", UndoPushFlags::Consolidate);
    EXPECT_EQ(StackValues(), (std::vector<int> { 0, 2, 3, 4 }));
}

TEST_F(UndoManagerTest, SnapshotsThatRefuseMakeUndoUnavailable)
{
    history.StartHistory();
    PushValue(1, "one");
    PushValue(2, "two");
    manager.Undo([](const UndoStackElem&) {});
    ASSERT_TRUE(manager.UndoAvailable());
    ASSERT_TRUE(manager.RedoAvailable());
    gRecording = true;
    EXPECT_FALSE(manager.UndoAvailable());
    EXPECT_FALSE(manager.RedoAvailable());
}

TEST_F(UndoManagerTest, VisitWalksForwardsOrBackwards)
{
    history.StartHistory();
    PushValue(1, "one");
    PushValue(2, "two");
    PushValue(3, "three");
    struct Case
    {
        size_t begin, end;
        std::vector<int> visited;
    };
    for (const auto& c : std::vector<Case> {
             { 5, 2, { 3 } }, { 2, 2, {} }, { 1, 9, { 1, 2, 3 } }, { 3, 0, { 3, 2, 1 } }, { 0, 2, { 0, 1 } } }) {
        std::vector<int> visited;
        manager.Visit([&](const UndoStackElem& elem) { visited.push_back(SnapshotValue(elem)); }, c.begin, c.end);
        EXPECT_EQ(visited, c.visited) << c.begin << " " << c.end;
    }
}

TEST_F(UndoManagerTest, MessagesArriveLaterExceptTheDiscardNotices)
{
    history.StartHistory();
    // ClearAll, and the push's discarding of redo states, remove nothing: notices at once, no
    // StatesDiscarded
    using M = UndoRedoMessage;
    EXPECT_EQ(messages, (std::vector { M::DiscardBegins, M::DiscardEnds, M::DiscardBegins, M::DiscardEnds }));
    messages.clear();
    ui.RunPending();
    EXPECT_EQ(messages, (std::vector { UndoRedoMessage::StatePushed }));
    messages.clear();

    PushValue(1, "one");
    PushValue(2, "two");
    manager.Undo([](const UndoStackElem&) {});
    PushValue(3, "three");
    ui.RunPending();
    EXPECT_EQ(messages,
        (std::vector { M::DiscardBegins, M::DiscardEnds, M::DiscardBegins, M::DiscardEnds, M::DiscardBegins,
            M::DiscardEnds, M::StatePushed, M::StatePushed, M::HistoryMoved, M::StatesDiscarded, M::StatePushed }));
    messages.clear();

    history.RevertToCurrent();
    manager.ModifyCurrent();
    ui.RunPending();
    EXPECT_EQ(messages, (std::vector { M::HistoryReset, M::StateModified }));
}

TEST_F(UndoManagerTest, AutosaveRunsFirstAndAFailingOneLeavesTheHistoryUnchanged)
{
    int saves = 0;
    bool fail = false;
    ProjectHistory::AutoSaveHook hook { [&](MarigoldProject&) {
        ++saves;
        if (fail)
            throw std::runtime_error("disk full");
    } };
    history.StartHistory();
    EXPECT_EQ(saves, 0);
    PushValue(1, "one");
    PushValue(2, "two", UndoPushFlags::Consolidate);
    PushValue(3, "three", UndoPushFlags::NoAutosave);
    EXPECT_EQ(saves, 2);

    history.RevertToCurrent();
    EXPECT_EQ(saves, 2);

    fail = true;
    EXPECT_THROW(PushValue(4, "four"), std::runtime_error);
    EXPECT_THROW(history.ModifyCurrent(true), std::runtime_error);
    gValue = 3;
    EXPECT_THROW(history.SetStateTo(1, true), std::runtime_error);
    EXPECT_EQ(gValue, 3);
    EXPECT_EQ(StackValues(), (std::vector<int> { 0, 1, 2, 3 }));
}
