#include <QVariant>

#include <gtest/gtest.h>

#include "framework/global/progress.h"

using namespace loom;

// A copy carried in a QVariant follows the same task and can cancel it.
TEST(ProgressTest, CopiesInAVariantShareTheTask)
{
    Progress task;
    const QVariant carried = QVariant::fromValue(task);
    Progress copy = carried.value<Progress>();
    EXPECT_TRUE(copy == task);

    brio::async::Asyncable receiver;
    std::vector<std::string> heard;
    copy.progressChanged().onReceive(&receiver, [&](int64_t current, int64_t total, const std::string& message) {
        heard.push_back(std::to_string(current) + "/" + std::to_string(total) + " " + message);
    });
    bool finished = false;
    copy.finished().onReceive(&receiver, [&](const RetVal<Val>& result) { finished = result.ret.success(); });
    bool canceled = false;
    task.canceled().onReceive(&receiver, [&]() { canceled = true; });

    task.start();
    EXPECT_TRUE(copy.isStarted());
    task.progress(3, 10, "Reading");
    EXPECT_EQ(heard, std::vector<std::string>({ "3/10 Reading" }));
    EXPECT_EQ(copy.current(), 3);
    EXPECT_EQ(copy.total(), 10);

    copy.cancel();
    EXPECT_TRUE(task.isCanceled());
    EXPECT_TRUE(canceled);

    task.finish(RetVal<Val>::make_ok(Val(1)));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(copy.isFinished());
    EXPECT_FALSE(Progress() == task);
}
