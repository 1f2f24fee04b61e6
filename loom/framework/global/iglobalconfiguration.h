#pragma once

#include <string>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"

namespace loom {
// Where things are on disk, and the framework-wide flags kept in the settings.
class IGlobalConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IGlobalConfiguration)

public:
    virtual ~IGlobalConfiguration() = default;

    virtual io::path_t appBinPath() const = 0;
    virtual io::path_t appBinDirPath() const = 0;
    virtual io::path_t appDataPath() const = 0;

    // Paths inside the installation can be kept in a portable form that survives moving the installation.
    virtual bool isBundledWithApp(const io::path_t& path) const = 0;
    virtual io::path_t toBundledPath(const io::path_t& path) const = 0;
    virtual bool isBundledPath(const io::path_t& path) const = 0;
    virtual io::path_t fromBundledPath(const io::path_t& path) const = 0;

    virtual io::path_t appConfigPath() const = 0;
    virtual io::path_t userAppDataPath() const = 0;
    virtual io::path_t userBackupPath() const = 0;
    virtual io::path_t userDataPath() const = 0;
    virtual io::path_t homePath() const = 0;
    virtual io::path_t downloadsPath() const = 0;
    virtual io::path_t genericDataPath() const = 0;

    virtual bool devModeEnabled() const = 0;
    virtual void setDevModeEnabled(bool enabled) = 0;

    virtual bool metricUnit() const = 0;
    virtual void setMetricUnit(bool metricUnit) = 0;

    virtual std::string bazaarWebUrl() const = 0;
    virtual bool highResolutionTimers() const = 0;
};
} // namespace loom
