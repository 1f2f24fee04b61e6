#pragma once

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "mg3wrap/img3project.h"
#include "mg3wrap/img3projectcreator.h"
#include "project/imarigoldproject.h"
#include "project/ithumbnailcreator.h"
#include "trackedit/itrackeditprojectcreator.h"

namespace mg::project {
// The project of one window: owns the engine project and the editing model over it, and keeps
// what the engine does not know (the user's file path, never-saved state, the auto-save flag).
// Main thread.
class Marigold4Project : public IMarigoldProject,
                         public brio::async::Asyncable,
                         public brio::modularity::Contextable
{
public:
    explicit Marigold4Project(const brio::modularity::ContextPtr& ctx);

    loom::Ret createNew() override;
    loom::Ret load(const loom::io::path_t& path, bool forceMode = false, const std::string& format = {}) override;

    void close() override;
    brio::async::Notification aboutCloseBegin() const override;
    brio::async::Notification aboutCloseEnd() const override;

    bool isNewlyCreated() const override;
    bool isCloudProject() const override;
    brio::async::Notification isCloudProjectChanged() const override;

    loom::String title() const override;
    QString displayName() const override;
    brio::async::Notification projectChanged() const override;
    loom::io::path_t path() const override;
    brio::async::Notification pathChanged() const override;

    NotifiedValue<bool> needSave() const override;
    loom::Ret canSave() const override;
    bool needAutoSave() const override;
    void setNeedAutoSave(bool val) override;
    bool hasUnsavedChanges() const override;

    loom::Ret save(const loom::io::path_t& path = {}, SaveMode mode = SaveMode::Save) override;

    trackedit::ITrackeditProjectPtr trackeditProject() const override;
    void* mg3ProjectPtr() const override;

private:
    void setPath(const loom::io::path_t& path);
    void setNeedSave(bool needSave);
    void setupProjectNotifications();
    loom::Ret doLoad(const loom::io::path_t& path);
    loom::Ret doSave(const loom::io::path_t& path, bool asCopy);
    void markSaved(const loom::io::path_t& path);

    brio::modularity::GlobalInject<mg3::IMg3ProjectCreator> m_mg3ProjectCreator;
    brio::modularity::GlobalInject<trackedit::ITrackeditProjectCreator> m_trackeditProjectCreator;
    brio::modularity::ContextInject<IThumbnailCreator> m_thumbnailCreator { this };

    brio::async::Notification m_aboutCloseBegin;
    brio::async::Notification m_aboutCloseEnd;
    loom::io::path_t m_path;
    brio::async::Notification m_pathChanged;
    brio::async::Notification m_isCloudProjectChanged;
    brio::async::Notification m_projectChanged;
    brio::async::Notification m_needSaveNotification;
    bool m_isNewlyCreated = false;
    bool m_isCloudProjectCache = false;
    bool m_needAutoSave = false;

    mg3::IMg3ProjectPtr m_mg3Project;
    trackedit::ITrackeditProjectPtr m_trackeditProject;
};
} // namespace mg::project
