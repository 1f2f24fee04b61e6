#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

namespace mg::project {
// The picture of a window's tracks stored with each saved project. The track view answers the
// request with PNG bytes (empty when the capture gave no image). Main thread.
class IThumbnailCreator : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(mg::project::ithumbnailcreator)

public:
    virtual ~IThumbnailCreator() = default;

    // Waits in a nested event loop for the view's answer; absent when none came.
    virtual std::optional<std::vector<uint8_t>> createThumbnail() = 0;
    virtual brio::async::Notification captureThumbnailRequested() const = 0;
    // Ends a waiting createThumbnail; dropped when none waits.
    virtual void onThumbnailCreated(const std::vector<uint8_t>& data) = 0;
};
} // namespace mg::project
