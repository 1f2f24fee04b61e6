#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "brio/modularity/imoduleinterface.h"

namespace mg::appshell {
struct ProjectFile
{
    QUrl url;
    QString displayNameOverride;
};

// One per window: what the window does when it has come up, from what the command line asked for.
class IStartupScenario : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IStartupScenario)

public:
    virtual ~IStartupScenario() = default;

    virtual void setSessionType(const std::optional<std::string>& sessionType) = 0;
    virtual void setStartupProjectFile(const std::optional<ProjectFile>& file) = 0;
    // UTF-8 paths.
    virtual void setStartupMediaFiles(const std::vector<std::string>& files) = 0;
    virtual void setRemoveMediaAfterImport(bool remove) = 0;
    // After the start-up has completed the URL is opened at once.
    virtual void setStartupUrl(const QString& url) = 0;

    // Work that can start while the splash screen is up.
    virtual void runOnSplashScreen() = 0;
    // Once the window is up; later calls do nothing.
    virtual void runAfterSplashScreen() = 0;
    virtual bool isStartupCompleted() const = 0;
};
} // namespace mg::appshell
