#pragma once

#include <chrono>

#include "brio/async/asyncable.h"

#include "project/ithumbnailcreator.h"

namespace mg::project {
// Asks the window's track view for a picture and waits for it in a nested event loop. A view that
// answers inside the request is taken at once; a request nobody answers (no track view shown)
// ends after the time limit with no picture, so a save never hangs on it.
class ThumbnailCreator : public IThumbnailCreator, public brio::async::Asyncable
{
public:
    explicit ThumbnailCreator(std::chrono::milliseconds timeLimit = std::chrono::seconds(10));

    std::optional<std::vector<uint8_t>> createThumbnail() override;
    brio::async::Notification captureThumbnailRequested() const override;
    void onThumbnailCreated(const std::vector<uint8_t>& data) override;

private:
    std::chrono::milliseconds m_timeLimit;
    brio::async::Notification m_requested;
    brio::async::Channel<std::vector<uint8_t>> m_answer;
};
} // namespace mg::project
