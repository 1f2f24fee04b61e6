#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "project/internal/thumbnailcreator.h"

using namespace mg::project;

namespace {
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "thumbnailcreator_tests";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}
} // namespace

TEST(ThumbnailCreator, TheViewsAnswerEndsTheWaitWhenItComes)
{
    app();
    enum class Answer { Later, AtOnce, Never };
    struct Case
    {
        Answer answer;
        std::optional<std::vector<uint8_t>> expected;
    };
    const std::vector<Case> cases = {
        { Answer::Later, std::vector<uint8_t> { 0x89, 'P', 'N', 'G' } },
        { Answer::AtOnce, std::vector<uint8_t> { 1, 2 } },
        { Answer::Never, std::nullopt },
    };
    for (const auto& c : cases) {
        ThumbnailCreator creator(std::chrono::milliseconds(200));
        brio::async::Asyncable view;
        creator.captureThumbnailRequested().onReceive(&view, [&]() {
            if (c.answer == Answer::AtOnce) {
                creator.onThumbnailCreated(*c.expected);
            } else if (c.answer == Answer::Later) {
                QTimer::singleShot(10, [&]() { creator.onThumbnailCreated(*c.expected); });
            }
        });
        EXPECT_EQ(creator.createThumbnail(), c.expected);
        // An answer that arrives when nobody waits changes nothing.
        creator.onThumbnailCreated({ 9 });
    }
}
