#include "SQLiteBlob.h"
#include "SQLiteConnection.h"
#include "SQLiteFunction.h"
#include "SQLiteStatement.h"

#include "IniSettings.h"
#include "MarigoldException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <sqlite3.h>

using namespace marigold::sqlite;

namespace {

Connection Memory()
{
    return *Connection::Open(":memory:", OpenMode::Memory);
}

int Count(Connection& db, const char* table)
{
    auto statement = db.CreateStatement(std::string { "SELECT count(*) FROM " } + table);
    auto result = statement->Prepare().Run();
    int count = -1;
    for (auto row : result)
        row.Get(0, count);
    return count;
}

} // namespace

TEST(SQLiteHelpers, ErrorsReadAsTheirTextAndRaiseTheirCode)
{
    EXPECT_TRUE(Error { 100 }.IsOk());
    EXPECT_TRUE(Error { 101 }.IsOk());
    EXPECT_TRUE(Error { 266 }.IsError());
    EXPECT_EQ(Error { 266 }.GetErrorString().untranslated(), "Unknown error");
    EXPECT_EQ(Error { 26 }.GetErrorString().untranslated(), "File opened that is not a database file ");
    try {
        Error { 19 }.Raise();
        FAIL();
    } catch (const MessageBoxException& e) {
        EXPECT_EQ(e.MessageText().untranslated(), "(19) Abort due to constraint violation");
    }
    Result<int> failed { Error { 21 } };
    EXPECT_FALSE(failed);
    EXPECT_THROW(*failed, MessageBoxException);
}

TEST(SQLiteHelpers, OpeningTakesThePathAsGivenAndMemoryCannotBeReopened)
{
    testsupport::TempFolder folder;
    const std::string longer = folder / "a.db-and-more";
    const std::string_view prefix { longer.data(), longer.size() - std::string { "-and-more" }.size() };
    auto db = Connection::Open(prefix, OpenMode::ReadWriteCreate);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->Execute("CREATE TABLE t(x);").IsOk());
    EXPECT_TRUE(std::filesystem::exists(folder / "a.db"));
    EXPECT_FALSE(std::filesystem::exists(longer));
    EXPECT_TRUE(db->CheckTableExists("t"));
    EXPECT_FALSE(db->CheckTableExists("u"));

    auto memory = Memory();
    EXPECT_EQ(Connection::Reopen(memory, OpenMode::ReadWrite).GetError().GetCode(), 21);
    EXPECT_TRUE(Connection::Reopen(*db, OpenMode::ReadOnly));
}

TEST(SQLiteHelpers, ExecuteRunsEveryStatementInOneSavepoint)
{
    auto db = Memory();
    EXPECT_TRUE(db.Execute("CREATE TABLE t(x UNIQUE); INSERT INTO t VALUES (1); -- done").IsOk());
    EXPECT_EQ(db.Execute("INSERT INTO t VALUES (2); INSERT INTO t VALUES (1);").GetCode(), 19);
    EXPECT_EQ(Count(db, "t"), 1);

    {
        auto outer = db.BeginTransaction("outer");
        db.Execute("INSERT INTO t VALUES (3);");
        auto inner = db.BeginTransaction("inner");
        db.Execute("INSERT INTO t VALUES (4);");
        EXPECT_TRUE(inner.Commit().IsOk());
        EXPECT_TRUE(inner.Commit().IsOk());
        EXPECT_FALSE(inner.IsActive());
        EXPECT_TRUE(outer.IsActive());
    }
    EXPECT_EQ(Count(db, "t"), 1);
}

TEST(SQLiteHelpers, BindsAndStepsCollectTheirFailuresInTheRun)
{
    auto db = Memory();
    db.Execute("CREATE TABLE t(a INTEGER, b TEXT, c BLOB); INSERT INTO t VALUES (0, NULL, NULL);");
    auto insert = db.CreateStatement("INSERT INTO t VALUES (?1, ?2, ?3)");
    ASSERT_TRUE(insert);
    {
        auto result = insert->Prepare()
                          .Bind(1, 7)
                          .Bind(2, "seven")
                          .Bind(3, static_cast<const void*>(nullptr), int64_t { 4 })
                          .Run();
        EXPECT_TRUE(result.IsOk());
        EXPECT_EQ(result.GetModifiedRowsCount(), 1);
        EXPECT_FALSE(result.HasRows());
        EXPECT_TRUE(result.begin() == result.end());
    }
    {
        // Stepped all the same, with the bindings of the last run
        auto result = insert->Prepare().Bind(0, 1).Bind(4, 1).Run();
        ASSERT_EQ(result.GetErrors().size(), 2u);
        EXPECT_EQ(result.GetErrors()[0].GetCode(), 25);
        EXPECT_EQ(result.GetModifiedRowsCount(), 1);
    }
    {
        auto first = insert->Prepare().Bind(1, 8).Bind(2, "eight").Run();
        // The result still exists: an integer bind is misuse, a text bind resets first
        auto misuse = insert->Prepare().Bind(1, 9).Run();
        EXPECT_EQ(misuse.GetErrors().front().GetCode(), 21);
    }
    auto select = db.CreateStatement("SELECT a, b, c FROM t ORDER BY a");
    auto rows = select->Prepare().Run();
    std::vector<std::string> texts;
    for (auto row : rows) {
        std::string text = "unchanged";
        row.Get(1, text);
        texts.push_back(text);
        EXPECT_EQ(row.GetColumnCount(), 3);
        int out = 5;
        EXPECT_FALSE(row.Get(-1, out));
        EXPECT_FALSE(row.Get(3, out));
        EXPECT_EQ(out, 5);
    }
    // A NULL text leaves the string alone
    EXPECT_EQ(texts, (std::vector<std::string> { "unchanged", "seven", "seven", "eight", "eight" }));
    EXPECT_EQ(rows.GetErrors().size(), 10u);
}

TEST(SQLiteHelpers, FunctionsCheckTheirArgumentsAndGoAwayWithTheirObject)
{
    auto db = Memory();
    {
        auto twice = CreateScalarFunction(db, "twice", [](long long x) { return x * 2; });
        auto statement = db.CreateStatement("SELECT twice(21)");
        auto result = statement->Prepare().Run();
        long long value = 0;
        for (auto row : result)
            row.Get(0, value);
        EXPECT_EQ(value, 42);
        // Registered with its parameter count: another count is an SQL error
        EXPECT_FALSE(db.CreateStatement("SELECT twice(1, 2)"));
    }
    EXPECT_FALSE(db.CreateStatement("SELECT twice(21)"));

    std::string joined;
    auto concat = CreateAggregateFunction(
        db, "joined", [&](std::string s) { joined += s; }, [&] { return joined; });
    db.Execute("CREATE TABLE t(s); INSERT INTO t VALUES ('a'), ('b');");
    auto statement = db.CreateStatement("SELECT joined(s) FROM t");
    auto result = statement->Prepare().Run();
    std::string out;
    for (auto row : result)
        row.Get(0, out);
    EXPECT_EQ(out, "ab");
}

TEST(SQLiteHelpers, BlobsReadAndWriteInPlace)
{
    auto db = Memory();
    db.Execute("CREATE TABLE t(b BLOB); INSERT INTO t VALUES (x'00010203');");
    auto blob = db.OpenBlob("t", "b", 1, false);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->Size(), 4);
    char bytes[4] = {};
    EXPECT_EQ(blob->Read(bytes, 1, 10), 3);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(blob->Read(bytes, 9, 1), 0);
    EXPECT_EQ(blob->Write("xy", 3, 2), 1);
    EXPECT_FALSE(db.OpenBlob("t", "b", 2, true));
}

TEST(SQLiteHelpers, ASafeConnectionServesOneThreadAtATime)
{
    testsupport::TempFolder folder;
    auto shared = SafeConnection::Open(folder / "s.db", OpenMode::ReadWriteCreate, ThreadMode::MultiThread);
    ASSERT_TRUE(shared);
    std::atomic<bool> inside { false };
    std::atomic<int> overlaps { 0 };
    {
        auto lock = shared->Acquire();
        auto again = shared->Acquire(); // the same thread may take it twice
        lock->Execute("CREATE TABLE t(x);");
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                auto lock = shared->Acquire();
                if (inside.exchange(true))
                    ++overlaps;
                lock->Execute("INSERT INTO t VALUES (1);");
                inside = false;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(overlaps, 0);
    auto lock = shared->Acquire();
    EXPECT_EQ(Count(*lock, "t"), 80);
}
