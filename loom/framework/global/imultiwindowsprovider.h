#pragma once

#include <string>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/val.h"

namespace loom::mi {
// What the running instances of the program share: inter-process locks of named resources and the
// notices the settings store sends to keep every instance in step. Absent when the program runs alone.
class IMultiWindowsProvider : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IMultiWindowsProvider)

public:
    virtual ~IMultiWindowsProvider() = default;

    // Blocks until no other instance holds the lock of that name.
    virtual bool lockResource(const std::string& name) = 0;
    virtual bool unlockResource(const std::string& name) = 0;

    // Tells every other instance; they announce the name on their resourceChanged channel.
    virtual void notifyAboutResourceChanged(const std::string& name) = 0;
    virtual brio::async::Channel<std::string> resourceChanged() const = 0;

    virtual void settingsBeginTransaction() = 0;
    virtual void settingsCommitTransaction() = 0;
    virtual void settingsRollbackTransaction() = 0;
    virtual void settingsReset() = 0;
    virtual void settingsSetValue(const std::string& key, const Val& value) = 0;
};
} // namespace loom::mi
