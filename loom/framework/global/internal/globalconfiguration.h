#pragma once

#include <QString>

#include "brio/modularity/inject.h"

#include "framework/global/iapplication.h"
#include "framework/global/iglobalconfiguration.h"

namespace loom {
class GlobalConfiguration : public IGlobalConfiguration
{
public:
    GlobalConfiguration() = default;

    // Registers the defaults of the settings; once, in the global module's initialisation.
    void init();

    io::path_t appBinPath() const override;
    io::path_t appBinDirPath() const override;
    io::path_t appDataPath() const override;

    bool isBundledWithApp(const io::path_t& path) const override;
    io::path_t toBundledPath(const io::path_t& path) const override;
    bool isBundledPath(const io::path_t& path) const override;
    io::path_t fromBundledPath(const io::path_t& path) const override;

    io::path_t appConfigPath() const override;
    io::path_t userAppDataPath() const override;
    io::path_t userBackupPath() const override;
    io::path_t userDataPath() const override;
    io::path_t homePath() const override;
    io::path_t downloadsPath() const override;
    io::path_t genericDataPath() const override;

    bool devModeEnabled() const override;
    void setDevModeEnabled(bool enabled) override;

    bool metricUnit() const override;
    void setMetricUnit(bool metricUnit) override;

    std::string bazaarWebUrl() const override;
    bool highResolutionTimers() const override;

    // The folder above the one that holds the executable.
    static QString installRoot();

private:
    brio::modularity::GlobalInject<IApplication> m_application;

    mutable io::path_t m_appDataPath;
    mutable io::path_t m_userAppDataPath;
};
} // namespace loom
