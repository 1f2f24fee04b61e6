#include "project/internal/marigoldproject.h"

#include <QFileInfo>

#include "brio/logger/log.h"

#include "framework/global/types/translation.h"
#include "project/internal/mg3/projectcopy.h"
#include "project/projecterrors.h"

using namespace mg::project;

namespace {
// The text after the last "." of the file name, lower-cased; empty when there is none.
std::string lowerSuffix(const loom::io::path_t& path)
{
    return QFileInfo(path.asQString()).suffix().toLower().toStdString();
}
} // namespace

Marigold4Project::Marigold4Project(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

loom::Ret Marigold4Project::createNew()
{
    m_mg3Project = m_mg3ProjectCreator()->create(iocContext());
    if (!m_mg3Project->open()) {
        return loom::Ret(static_cast<int>(ProjectErrorCode::CreateFailed));
    }
    setPath(m_mg3Project->filePath());
    if (const auto& creator = m_trackeditProjectCreator()) {
        m_trackeditProject = creator->create(m_mg3Project);
    }
    m_isNewlyCreated = true;
    setupProjectNotifications();
    return loom::make_ok();
}

loom::Ret Marigold4Project::load(const loom::io::path_t& path, bool /*forceMode*/, const std::string& format)
{
    LOGD() << "try load: " << path.toStdString() << ", format: " << (format.empty() ? lowerSuffix(path) : format);
    setPath(path);
    const loom::Ret ret = doLoad(path);
    if (!ret) {
        LOGE() << "failed load, err: " << ret.formatted();
    }
    return ret;
}

loom::Ret Marigold4Project::doLoad(const loom::io::path_t& path)
{
    if (!QFileInfo::exists(path.asQString())) {
        LOGE() << "file does not exist at path: \"" << path.toStdString() << "\"";
        return makeProjectFileError(static_cast<int>(ProjectErrorCode::FileNotFound), path);
    }

    // The subscription to an earlier engine project ends with it.
    if (m_mg3Project) {
        m_mg3Project->projectChanged().unsubscribe(this);
    }
    m_mg3Project = m_mg3ProjectCreator()->create(iocContext());
    const loom::Ret ret = m_mg3Project->load(path, false);
    if (!ret) {
        LOGE() << "Failed load:" << path.toStdString();
        return ret;
    }

    LOGI() << "success loaded mg3 project: " << m_mg3Project->title();
    if (const auto& creator = m_trackeditProjectCreator()) {
        m_trackeditProject = creator->create(m_mg3Project);
    }
    setupProjectNotifications();

    if (m_mg3Project->isRecovered()) {
        if (m_trackeditProject) {
            m_trackeditProject->reload();
        }
        if (m_mg3Project->isTemporary()) {
            m_isNewlyCreated = true;
            LOGD() << "[project] Restored never-saved project, marked as newly created";
        }
    }
    return ret;
}

void Marigold4Project::setupProjectNotifications()
{
    m_mg3Project->projectChanged().onReceive(this, [this]() {
        m_projectChanged.send();
        setNeedSave(true);
    });
}

void Marigold4Project::close()
{
    m_aboutCloseBegin.send();
    if (m_mg3Project) {
        m_mg3Project->projectChanged().unsubscribe(this);
        m_mg3Project->close();
    }
    m_aboutCloseEnd.send();
}

brio::async::Notification Marigold4Project::aboutCloseBegin() const
{
    return m_aboutCloseBegin;
}

brio::async::Notification Marigold4Project::aboutCloseEnd() const
{
    return m_aboutCloseEnd;
}

bool Marigold4Project::isNewlyCreated() const
{
    return m_isNewlyCreated;
}

bool Marigold4Project::isCloudProject() const
{
    // No cloud project link is known until the cloud module answers for local paths.
    return false;
}

brio::async::Notification Marigold4Project::isCloudProjectChanged() const
{
    return m_isCloudProjectChanged;
}

loom::String Marigold4Project::title() const
{
    return m_mg3Project ? loom::String::fromStdString(m_mg3Project->title()) : loom::String();
}

QString Marigold4Project::displayName() const
{
    const QFileInfo file(m_path.asQString());
    if (!m_isNewlyCreated) {
        return file.completeBaseName();
    }
    if (m_path.empty()) {
        const QString name = title().toQString();
        return name.isEmpty() ? loom::translate("project", "Untitled project").toQString() : name;
    }
    return file.fileName();
}

brio::async::Notification Marigold4Project::projectChanged() const
{
    return m_projectChanged;
}

loom::io::path_t Marigold4Project::path() const
{
    return m_path;
}

brio::async::Notification Marigold4Project::pathChanged() const
{
    return m_pathChanged;
}

void Marigold4Project::setPath(const loom::io::path_t& path)
{
    if (path == m_path) {
        return;
    }
    m_path = path;
    m_pathChanged.send();

    const bool cloud = isCloudProject();
    if (cloud != m_isCloudProjectCache) {
        m_isCloudProjectCache = cloud;
        m_isCloudProjectChanged.send();
    }
}

NotifiedValue<bool> Marigold4Project::needSave() const
{
    NotifiedValue<bool> result;
    result.val = m_mg3Project && (m_isNewlyCreated || m_mg3Project->hasUnsavedChanges());
    result.notification = m_needSaveNotification;
    return result;
}

loom::Ret Marigold4Project::canSave() const
{
    return loom::make_ok();
}

bool Marigold4Project::needAutoSave() const
{
    return m_needAutoSave;
}

void Marigold4Project::setNeedAutoSave(bool val)
{
    LOGD() << "[project] setNeedAutoSave: " << (val ? 1 : 0);
    m_needAutoSave = val;
}

bool Marigold4Project::hasUnsavedChanges() const
{
    return needSave().val;
}

void Marigold4Project::setNeedSave(bool needSave)
{
    LOGD() << "[project] setNeedSave: " << (needSave ? 1 : 0);
    setNeedAutoSave(needSave);
    m_needSaveNotification.send();
}

loom::Ret Marigold4Project::save(const loom::io::path_t& path, SaveMode mode)
{
    switch (mode) {
    case SaveMode::Save:
    case SaveMode::SaveAs:
    case SaveMode::SaveCopy: {
        const loom::io::path_t target = path.empty() ? m_path : path;
        IF_ASSERT_FAILED(!target.empty()) {
            return loom::make_ret(loom::Ret::Code::UnknownError);
        }
        const bool asCopy = mode == SaveMode::SaveCopy;
        const loom::Ret ret = doSave(target, asCopy);
        if (ret && !asCopy) {
            markSaved(target);
        }
        return ret;
    }
    case SaveMode::SaveToPathOnly:
        return doSave(path, true);
    case SaveMode::SaveSelection:
        break;
    }
    return loom::Ret(3000);
}

loom::Ret Marigold4Project::doSave(const loom::io::path_t& path, bool asCopy)
{
    const QFileInfo target(path.asQString());
    if (!path.empty() && target.exists() && !target.isWritable()) {
        LOGE() << "failed save, not writable path: " << path.toStdString();
        return loom::make_ret(407, loom::translate("system", "An error occurred when writing to the file").toStdString());
    }
    if (path.empty()) {
        LOGE() << "failed save, path is empty";
        return loom::make_ret(401, loom::translate("system", "The file does not exist").toStdString());
    }
    IF_ASSERT_FAILED(m_mg3Project) {
        return loom::make_ret(loom::Ret::Code::UnknownError);
    }

    std::optional<std::vector<uint8_t>> thumbnail;
    if (const auto& creator = m_thumbnailCreator()) {
        thumbnail = creator->createThumbnail();
    }
    if (thumbnail) {
        m_mg3Project->updateThumbnail(std::move(*thumbnail));
    } else {
        LOGE() << "Failed to create thumbnail for: " << path.toStdString();
    }

    // A copy to another file is written beside the project: saving there would move the engine
    // project, its autosave and its unsaved state over to the copy.
    if (asCopy && path != m_mg3Project->filePath()) {
        return writeProjectCopy(m_mg3Project->engineProjectPtr(), path) ? loom::make_ok()
                                                                         : loom::make_ret(loom::Ret::Code::UnknownError);
    }
    return m_mg3Project->save(path) ? loom::make_ok() : loom::make_ret(loom::Ret::Code::UnknownError);
}

void Marigold4Project::markSaved(const loom::io::path_t& path)
{
    m_isNewlyCreated = false;
    setNeedSave(false);
    setPath(path);
    if (m_mg3Project) {
        m_mg3Project->markAsSaved();
    }
}

mg::trackedit::ITrackeditProjectPtr Marigold4Project::trackeditProject() const
{
    return m_trackeditProject;
}

void* Marigold4Project::mg3ProjectPtr() const
{
    return m_mg3Project ? m_mg3Project->engineProjectPtr() : nullptr;
}
