#include "appshell/internal/startupscenario.h"

#include <QStringList>

#include "brio/modularity/ioc.h"

#include "framework/actions/iactionsdispatcher.h"

using namespace mg::appshell;
using loom::actions::ActionData;
using loom::actions::IActionsDispatcher;

StartupScenario::StartupScenario(const brio::modularity::ContextPtr& ctx)
    : m_ctx(ctx)
{ }

void StartupScenario::setSessionType(const std::optional<std::string>& sessionType)
{
    m_sessionType = sessionType.value_or(std::string());
}

void StartupScenario::setStartupProjectFile(const std::optional<ProjectFile>& file)
{
    m_startupProjectFile = file.value_or(ProjectFile());
}

void StartupScenario::setStartupMediaFiles(const std::vector<std::string>& files)
{
    m_startupMediaFiles = files;
}

void StartupScenario::setRemoveMediaAfterImport(bool remove)
{
    m_removeMediaAfterImport = remove;
}

void StartupScenario::setStartupUrl(const QString& url)
{
    if (!m_startupCompleted || url.isEmpty()) {
        m_startupUrl = url;
        return;
    }
    dispatch("open-url", ActionData::make_arg(url));
}

void StartupScenario::runOnSplashScreen()
{ }

bool StartupScenario::isStartupCompleted() const
{
    return m_startupCompleted;
}

StartupScenario::StartupModeType StartupScenario::modeFromSessionType(const std::string& type)
{
    if (type == "continue-last") {
        return StartupModeType::ContinueLast;
    }
    if (type == "start-with-new") {
        return StartupModeType::StartWithNew;
    }
    if (type == "start-with-file") {
        return StartupModeType::StartWithFile;
    }
    return StartupModeType::StartEmpty;
}

StartupScenario::StartupModeType StartupScenario::chooseStartupMode() const
{
    if (m_startupProjectFile.url.isValid()) {
        return StartupModeType::StartWithFile;
    }
    if (!m_startupMediaFiles.empty()) {
        return StartupModeType::StartEmpty;
    }
    return modeFromSessionType(m_sessionType);
}

void StartupScenario::runAfterSplashScreen()
{
    if (m_startupCompleted) {
        return;
    }
    m_startupCompleted = true;

    if (!m_startupMediaFiles.empty()) {
        QStringList files;
        for (const std::string& file : m_startupMediaFiles) {
            files << QString::fromStdString(file);
        }
        dispatch("project-import-startup-media", ActionData::make_arg(files, m_removeMediaAfterImport));
        return;
    }

    if (!m_startupUrl.isEmpty()) {
        dispatch("open-url", ActionData::make_arg(m_startupUrl));
        return;
    }

    switch (chooseStartupMode()) {
    case StartupModeType::ContinueLast:
        dispatch("continue-last-session", ActionData());
        break;
    case StartupModeType::StartWithNew:
        dispatch("file-new", ActionData());
        break;
    case StartupModeType::StartWithFile:
        if (m_startupProjectFile.url.isValid()) {
            dispatch(
                "file-open", ActionData::make_arg(m_startupProjectFile.url, m_startupProjectFile.displayNameOverride));
        }
        break;
    case StartupModeType::StartEmpty:
        break;
    }
}

void StartupScenario::dispatch(const std::string& code, const ActionData& data) const
{
    if (const auto dispatcher = brio::modularity::contextIoc(m_ctx)->resolve<IActionsDispatcher>("appshell")) {
        dispatcher->dispatch(code, data);
    }
}
