#include "project/internal/thumbnailcreator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

using namespace mg::project;

ThumbnailCreator::ThumbnailCreator(std::chrono::milliseconds timeLimit)
    : m_timeLimit(timeLimit)
{ }

std::optional<std::vector<uint8_t>> ThumbnailCreator::createThumbnail()
{
    std::optional<std::vector<uint8_t>> result;
    QEventLoop loop;
    bool answered = false;
    m_answer.onReceive(this, [&](const std::vector<uint8_t>& data) {
        result = data;
        answered = true;
        loop.quit();
    });

    m_requested.send();

    if (!answered) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(m_timeLimit);
        // A quitting application ends the wait without a picture.
        if (auto* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
        }
        loop.exec();
    }

    m_answer.unsubscribe(this);
    return result;
}

brio::async::Notification ThumbnailCreator::captureThumbnailRequested() const
{
    return m_requested;
}

void ThumbnailCreator::onThumbnailCreated(const std::vector<uint8_t>& data)
{
    m_answer.send(data);
}
