#pragma once

#include <QByteArray>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/ret.h"

namespace loom::workspace {
// The name of one entry of a workspace's data ("ui_settings", "ui_states", ...).
using DataKey = const char*;

// The data of the current workspace of one window. Main thread only.
class IWorkspacesDataProvider : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IWorkspacesDataProvider)

public:
    virtual ~IWorkspacesDataProvider() = default;

    virtual RetVal<QByteArray> rawData(DataKey key) const = 0;
    virtual Ret setRawData(DataKey key, const QByteArray& data) = 0;
    // The current workspace's data changed as a whole.
    virtual brio::async::Notification workspaceChanged() const = 0;
};
} // namespace loom::workspace
