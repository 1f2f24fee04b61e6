#pragma once

#include "brio/modularity/context.h"

#include "framework/actions/actiontypes.h"

#include "appshell/istartupscenario.h"

namespace mg::appshell {
class StartupScenario : public IStartupScenario
{
public:
    enum class StartupModeType {
        StartEmpty = 0,
        ContinueLast = 1,
        StartWithNew = 2,
        StartWithFile = 3,
    };

    explicit StartupScenario(const brio::modularity::ContextPtr& ctx);

    void setSessionType(const std::optional<std::string>& sessionType) override;
    void setStartupProjectFile(const std::optional<ProjectFile>& file) override;
    void setStartupMediaFiles(const std::vector<std::string>& files) override;
    void setRemoveMediaAfterImport(bool remove) override;
    void setStartupUrl(const QString& url) override;

    void runOnSplashScreen() override;
    void runAfterSplashScreen() override;
    bool isStartupCompleted() const override;

    static StartupModeType modeFromSessionType(const std::string& type);

private:
    StartupModeType chooseStartupMode() const;
    void dispatch(const std::string& code, const loom::actions::ActionData& data) const;

    brio::modularity::ContextPtr m_ctx;
    std::string m_sessionType;
    ProjectFile m_startupProjectFile;
    std::vector<std::string> m_startupMediaFiles;
    bool m_removeMediaAfterImport = false;
    QString m_startupUrl;
    bool m_startupCompleted = false;
};
} // namespace mg::appshell
