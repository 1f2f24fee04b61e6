#pragma once

#include <memory>

#include "Observer.h"

#include "mg3wrap/img3project.h"

class MarigoldProject;
class TrackList;

namespace mg::mg3 {
struct Mg3ProjectData
{
    std::shared_ptr<MarigoldProject> project;
};

// One engine project of a window and its project file. Main thread.
class Mg3ProjectAccessor : public IMg3Project
{
public:
    explicit Mg3ProjectAccessor(const brio::modularity::ContextPtr& ctx);
    ~Mg3ProjectAccessor() override;

    loom::Ret open() override;
    loom::Ret load(const loom::io::path_t& path, bool ignoreAutosave) override;
    bool save(const loom::io::path_t& path) override;
    void updateThumbnail(std::vector<uint8_t> data) override;
    void close() override;

    std::string title() const override;
    loom::io::path_t filePath() const override;
    bool hasUnsavedChanges() const override;
    void markAsSaved() override;
    bool isRecovered() const override;
    bool isTemporary() const override;
    bool hasUnsavedRecoveryChanges() const override;
    loom::Ret removeAutosaveData() override;

    brio::async::Notification projectChanged() const override;
    void* engineProjectPtr() const override;

private:
    // After every successful load and save: the tracks as saved, which keep their blocks referenced.
    void updateSavedState();

    std::shared_ptr<Mg3ProjectData> m_data;
    Observer::Subscription m_trackListSubscription;
    Observer::Subscription m_undoSubscription;
    std::shared_ptr<TrackList> m_lastSavedTracks;
    brio::async::Notification m_projectChanged;
};

// The window that owns an engine project; null once that window is gone or for a project no
// window owns.
brio::modularity::ContextPtr projectIocContext(const MarigoldProject& project);
} // namespace mg::mg3
