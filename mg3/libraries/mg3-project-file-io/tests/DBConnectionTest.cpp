#include "DBConnection.h"

#include "FaultyVfs.h"

#include "IniSettings.h"
#include "MarigoldProject.h"
#include "RecordingBasicUI.h"
#include "Sqlite3Program.h"
#include "TransactionScope.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

class DBConnectionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (connection().mpConnection) {
            connection().mpConnection->Close();
            connection().mpConnection.reset();
        }
    }

    ConnectionPtr& connection() { return ConnectionPtr::Get(*project); }

    DBConnection& OpenIn(const std::string& path)
    {
        auto db = std::make_unique<DBConnection>(project, errors, nullptr);
        EXPECT_EQ(db->Open(path), SQLITE_OK);
        connection().mpConnection = std::move(db);
        return *connection().mpConnection;
    }

    int Exec(const char* sql) { return sqlite3_exec(connection().mpConnection->DB(), sql, nullptr, nullptr, nullptr); }

    testsupport::RecordingBasicUI ui;
    testsupport::TempFolder folder;
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    std::shared_ptr<DBConnectionErrors> errors = std::make_shared<DBConnectionErrors>();
};

} // namespace

TEST_F(DBConnectionTest, ANewFileGetsTheLargePageSizeAndAnExistingProjectKeepsItsOwn)
{
    const auto fresh = folder / "fresh.mgp4";
    auto& db = OpenIn(fresh);
    EXPECT_EQ(Exec("CREATE TABLE t(x); INSERT INTO t VALUES (1);"), SQLITE_OK);
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(db.DB(), nullptr);
    connection().mpConnection.reset();
    EXPECT_EQ(Sqlite3(fresh, "PRAGMA page_size; PRAGMA journal_mode;"), "65536\nwal");
    // The closing checkpoint truncated the log
    EXPECT_TRUE(!std::filesystem::exists(fresh + "-wal") || std::filesystem::file_size(fresh + "-wal") == 0);

    const auto old = folder / "old.mgp3";
    Sqlite3(old, "PRAGMA page_size = 4096; CREATE TABLE project(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);");
    OpenIn(old).Close();
    connection().mpConnection.reset();
    EXPECT_EQ(Sqlite3(old, "PRAGMA page_size;"), "4096");
}

TEST_F(DBConnectionTest, APathThatLooksLikeAURIOpensAsAPlainFile)
{
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    auto db = std::make_unique<DBConnection>(project, errors, nullptr);
    const int rc = db->Open("file:x.mgp4?mode=memory");
    std::filesystem::current_path(cwd);
    ASSERT_EQ(rc, SQLITE_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "file:x.mgp4?mode=memory"));
    db->Close();
}

TEST_F(DBConnectionTest, StatementsAreCachedPerIdAndThread)
{
    auto& db = OpenIn(folder / "p.mgp4");
    const auto sql = "SELECT 1";
    auto* first = db.Prepare(DBConnection::LoadBlock, sql);
    EXPECT_EQ(db.Prepare(DBConnection::LoadBlock, sql), first);
    EXPECT_NE(db.Prepare(DBConnection::DeleteBlock, sql), first);
    sqlite3_stmt* other = nullptr;
    std::thread { [&] { other = db.Prepare(DBConnection::LoadBlock, sql); } }.join();
    EXPECT_NE(other, first);
    EXPECT_THROW(db.Prepare(DBConnection::BlockSize, "SELECT FROM nowhere"), InconsistencyException);
}

TEST_F(DBConnectionTest, ErrorsTakeTheirTextFromTheConnectionWhenNoneIsGiven)
{
    auto& db = OpenIn(folder / "p.mgp4");
    EXPECT_NE(Exec("SELECT * FROM missing_table"), SQLITE_OK);
    db.SetDBError({});
    EXPECT_EQ(errors->errorCode, SQLITE_ERROR);
    EXPECT_EQ(errors->lastError.untranslated(), "(1): SQL logic error");
    EXPECT_EQ(errors->libraryError.untranslated(), "no such table: missing_table");

    db.SetDBError(TranslatableString { "project-file-io", "Mine" }, TranslatableString::Verbatim(QString { "kept" }));
    EXPECT_EQ(errors->lastError.untranslated(), "Mine");
    EXPECT_EQ(errors->libraryError.untranslated(), "kept");

    db.SetError(TranslatableString { "project-file-io", "No library text" }, {}, 0);
    EXPECT_TRUE(errors->libraryError.isEmpty());
    db.SetError({}, {}, SQLITE_FULL);
    EXPECT_EQ(errors->libraryError.untranslated(), "(13): database or disk is full");
}

TEST_F(DBConnectionTest, FastModeAppliesOnlyToTheAttachedDatabase)
{
    auto& db = OpenIn(folder / "p.mgp4");
    const auto outbound = "ATTACH DATABASE '" + (folder / "copy.mgp4") + "' AS outbound;";
    ASSERT_EQ(Exec(outbound.c_str()), SQLITE_OK);
    EXPECT_EQ(db.SetFastMode("outbound"), SQLITE_OK);
    std::string modes;
    sqlite3_exec(
        db.DB(), "PRAGMA main.journal_mode; PRAGMA outbound.journal_mode; PRAGMA outbound.synchronous;",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += std::string { values[0] } + " ";
            return 0;
        },
        &modes, nullptr);
    EXPECT_EQ(modes, "wal off 0 ");
    Exec("DETACH DATABASE outbound;");
}

TEST_F(DBConnectionTest, TransactionScopesAreNestedSavepoints)
{
    const auto path = folder / "p.mgp4";
    OpenIn(path);
    ASSERT_EQ(Exec("CREATE TABLE t(x);"), SQLITE_OK);
    {
        TransactionScope outer { *project, "Outer" };
        Exec("INSERT INTO t VALUES (1);");
        {
            TransactionScope inner { *project, "Inner" };
            Exec("INSERT INTO t VALUES (2);");
            EXPECT_TRUE(inner.Commit());
            EXPECT_THROW(inner.Commit(), InconsistencyException);
        }
        // Outer ends without a commit: both inserts go
    }
    {
        TransactionScope kept { *project, "UpdateProject" };
        Exec("INSERT INTO t VALUES (3);");
        EXPECT_TRUE(kept.Commit());
    }
    connection().mpConnection->Close();
    connection().mpConnection.reset();
    EXPECT_EQ(Sqlite3(path, "SELECT group_concat(x) FROM t;"), "3");

    // Without a connection a scope does nothing
    TransactionScope inert { *project, "Effect" };
    EXPECT_FALSE(inert.Commit());
}

TEST_F(DBConnectionTest, CheckpointsRunInTheBackgroundAndClosingWaitsForThem)
{
    const auto path = folder / "p.mgp4";
    auto& db = OpenIn(path);
    ASSERT_EQ(Exec("CREATE TABLE t(x BLOB);"), SQLITE_OK);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Exec("INSERT INTO t VALUES (zeroblob(200000));"), SQLITE_OK);
    EXPECT_TRUE(db.Close());
    connection().mpConnection.reset();
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM t; PRAGMA integrity_check;"), "20\nok");
    EXPECT_TRUE(!std::filesystem::exists(path + "-wal") || std::filesystem::file_size(path + "-wal") == 0);
}

namespace {

template<typename Condition>
bool WaitFor(Condition condition)
{
    // Generous: the checkpoint thread runs slowly under the sanitizers
    for (int i = 0; i < 20000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds { 1 });
    return condition();
}

} // namespace

TEST_F(DBConnectionTest, ACheckpointFailureIsToldOncePerRunAndSaysDiskFullOnlyWhenItIs)
{
    testsupport::FaultyVfs vfs;
    using V = testsupport::FaultyVfs;
    const auto path = folder / "p.mgp4";
    int callbacks = 0;
    auto db = std::make_unique<DBConnection>(project, errors, [&] { ++callbacks; });
    ASSERT_EQ(db->Open(path), SQLITE_OK);
    connection().mpConnection = std::move(db);
    ASSERT_EQ(Exec("CREATE TABLE t(x BLOB);"), SQLITE_OK);
    // Let the checkpoint of the table creation finish
    vfs.Arm(V::Sync, std::numeric_limits<int>::max(), SQLITE_OK, ".mgp4");
    ASSERT_TRUE(WaitFor([&] { return vfs.Count(V::Sync) > 0; }));

    const auto failingCheckpoint = [&](int code, int failuresBefore) {
        vfs.Arm(V::Write, 1, code, ".mgp4");
        ASSERT_EQ(Exec("INSERT INTO t VALUES (zeroblob(1000));"), SQLITE_OK);
        ASSERT_TRUE(WaitFor([&] { return vfs.Failures(V::Write) > 0; })) << failuresBefore;
    };
    failingCheckpoint(SQLITE_FULL, 0);
    failingCheckpoint(SQLITE_FULL, 1);
    vfs.Arm(V::Sync, std::numeric_limits<int>::max(), SQLITE_OK, ".mgp4");
    vfs.Arm(V::Write, std::numeric_limits<int>::max(), SQLITE_OK, ".mgp4");
    ASSERT_EQ(Exec("INSERT INTO t VALUES (zeroblob(1000));"), SQLITE_OK);
    ASSERT_TRUE(WaitFor([&] { return vfs.Count(V::Sync) > 0; }));
    failingCheckpoint(SQLITE_IOERR_WRITE, 2);

    vfs.Disarm();
    connection().mpConnection->Close();
    connection().mpConnection.reset();
    // The reports reach the main thread only now
    ui.RunPending();
    ASSERT_EQ(callbacks, 2);
    ASSERT_EQ(ui.errorDialogs.size(), 1u); // of two pending messages, only the last one shows
    EXPECT_EQ(ui.errorDialogs[0].message.rfind("Disk is full.", 0), std::string::npos) << ui.errorDialogs[0].message;
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM t; PRAGMA integrity_check;"), "4\nok");
}
