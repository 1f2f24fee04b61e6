#include "mg3wrap/internal/mg3projectaccessor.h"

#include "ClientData.h"
#include "MarigoldException.h"
#include "MarigoldProject.h"
#include "ProjectFileIO.h"
#include "ProjectHistory.h"
#include "ProjectTempo.h"
#include "ProjectTimeSignature.h"
#include "Track.h"
#include "UndoManager.h"
#include "WaveTrack.h"
#include "WaveTrackBlocks.h"
#include "WaveTrackUtilities.h"

#include <wx/filefn.h>

#include "brio/logger/log.h"
#include "framework/global/types/translation.h"

#include "mg3wrap/internal/projectthumbnail.h"
#include "mg3wrap/mg3convert.h"
#include "project/projecterrors.h"

using namespace mg::mg3;

namespace {
// The window that owns a project, for engine code that needs that window's services.
class ProjectIocContext final : public ClientData::Base
{
public:
    std::weak_ptr<brio::modularity::Context> context;
};

const AttachedProjectObjects::RegisteredFactory projectIocContextKey { [](MarigoldProject&) {
    return std::make_shared<ProjectIocContext>();
} };

constexpr int DATABASE_ERROR = static_cast<int>(mg::project::ProjectErrorCode::DatabaseError);
constexpr int LOAD_EXCEPTION = static_cast<int>(mg::project::ProjectErrorCode::LoadException);

void repairLinksAndClips(TrackList& tracks)
{
    for (Track* track : tracks.Leaders()) {
        track->LinkConsistencyFix(true);
    }
}
} // namespace

brio::modularity::ContextPtr mg::mg3::projectIocContext(const MarigoldProject& project)
{
    const auto* attachment = project.AttachedObjects::Find<const ProjectIocContext>(projectIocContextKey);
    return attachment ? attachment->context.lock() : nullptr;
}

Mg3ProjectAccessor::Mg3ProjectAccessor(const brio::modularity::ContextPtr& ctx)
    : IMg3Project(ctx)
    , m_data(std::make_shared<Mg3ProjectData>())
{
    m_data->project = MarigoldProject::Make();
    MarigoldProject& project = *m_data->project;
    project.AttachedObjects::Get<ProjectIocContext>(projectIocContextKey).context = ctx;

    // A track added to the project plays at the project's tempo.
    m_trackListSubscription = TrackList::Get(project).Subscribe(
        [weakProject = std::weak_ptr<MarigoldProject>(m_data->project)](const TrackListEvent& event) {
            if (event.mType != TrackListEvent::Added) {
                return;
            }
            const auto project = weakProject.lock();
            const auto track = event.mpTrack.lock();
            if (!project || !track) {
                return;
            }
            ApplyProjectTempoChange(*track, ProjectTimeSignature::Get(*project).GetTempo());
        });

    m_undoSubscription = UndoManager::Get(project).Subscribe([this](const UndoRedoMessage& message) {
        switch (message.type) {
        case UndoRedoMessage::StatePushed:
        case UndoRedoMessage::StateModified:
        case UndoRedoMessage::HistoryMoved:
        case UndoRedoMessage::HistoryReset:
            m_projectChanged.send();
            break;
        default:
            break;
        }
    });
}

Mg3ProjectAccessor::~Mg3ProjectAccessor()
{
    m_undoSubscription.Release();
    m_trackListSubscription.Release();
    if (m_lastSavedTracks) {
        m_lastSavedTracks->Clear(true);
    }
}

loom::Ret Mg3ProjectAccessor::open()
{
    if (!ProjectFileIO::Get(*m_data->project).OpenConnection()) {
        return loom::Ret(DATABASE_ERROR);
    }
    return loom::make_ok();
}

loom::Ret Mg3ProjectAccessor::load(const loom::io::path_t& path, bool ignoreAutosave)
{
    MarigoldProject& project = *m_data->project;
    ProjectFileIO& io = ProjectFileIO::Get(project);
    const wxString fileName = toWxString(path);

    try {
        std::optional<ProjectFileIO::PendingConnection> pending = io.LoadProject(fileName, ignoreAutosave);
        if (!pending) {
            // The storage records some failures ("Unable to parse project information.") with code 0.
            const int code = io.LastErrorCode() != 0 ? io.LastErrorCode() : 1;
            loom::Ret ret(code);
            ret.setData("title", loom::translate("project", "Project loading failed").toStdString());
            ret.setData("body", translated(io.LastError()));
            ret.setData("path", path.toStdString());
            return ret;
        }
        pending->Commit();

        TrackList& tracks = TrackList::Get(project);
        repairLinksAndClips(tracks);
        updateSavedState();
        for (WaveTrack* track : tracks.Leaders<WaveTrack>()) {
            WaveTrackUtilities::RepairClips(*track);
        }
    } catch (const MarigoldException&) {
        LOGE() << "Project loading failed: " << path.toStdString() << " with exception";
        return project::makeProjectFileError(LOAD_EXCEPTION, path);
    }
    return loom::make_ok();
}

bool Mg3ProjectAccessor::save(const loom::io::path_t& path)
{
    MarigoldProject& project = *m_data->project;
    ProjectFileIO& io = ProjectFileIO::Get(project);
    const wxString fileName = toWxString(path);

    std::optional<SafetyBackup> backup;
    if (fileName != io.GetFileName() && wxFileExists(fileName)) {
        backup.emplace(io, fileName);
        if (backup->BackupPath().empty()) {
            return false;
        }
    }

    const bool written = io.SaveProject(fileName, m_lastSavedTracks.get());

    if (backup) {
        if (written) {
            backup->Discard();
        } else if (io.GetFileName() == fileName) {
            // The storage lives at the target now: the old file there must neither come back over
            // it nor be lost.
            LOGE() << "Saving to " << path.toStdString() << " failed; the file it replaced is kept as "
                   << toUtf8(backup->BackupPath());
            backup->Keep();
        }
        // Otherwise releasing the backup puts the old file back.
    }

    if (!written) {
        return false;
    }
    UndoManager::Get(project).MarkSaved();
    updateSavedState();
    return true;
}

void Mg3ProjectAccessor::updateThumbnail(std::vector<uint8_t> data)
{
    ProjectThumbnail::Get(*m_data->project).setData(std::move(data));
}

void Mg3ProjectAccessor::close()
{
    MarigoldProject& project = *m_data->project;
    ProjectFileIO& io = ProjectFileIO::Get(project);
    UndoManager& undo = UndoManager::Get(project);

    // The tracks in memory go back to the saved ones, whose blocks the file keeps.
    if (undo.SavedIndex() >= 0) {
        ProjectHistory::Get(project).SetStateTo(static_cast<size_t>(undo.SavedIndex()), false);
    }

    const auto closeLockSaved = [this]() {
        if (!m_lastSavedTracks) {
            return;
        }
        for (WaveTrack* track : m_lastSavedTracks->Leaders<WaveTrack>()) {
            WaveTrackUtilities::CloseLock(*track);
        }
    };

    if (!io.IsRecovered() || io.IsTemporary()) {
        if (m_lastSavedTracks) {
            closeLockSaved();
            io.Compact({ m_lastSavedTracks.get() }, false);
            if (!io.WasCompacted() && undo.HasUnsavedChanges()) {
                io.DeleteAutosave();
            }
        }
    } else {
        closeLockSaved();
        io.DeleteAutosave();
    }

    io.PrepareShutdown();
    undo.ClearAll();
    TrackList::Get(project).Clear(true);
    io.CloseProject();
}

std::string Mg3ProjectAccessor::title() const
{
    return m_data->project ? toUtf8(m_data->project->GetName()) : std::string();
}

loom::io::path_t Mg3ProjectAccessor::filePath() const
{
    return toPath(ProjectFileIO::Get(*m_data->project).GetFileName());
}

bool Mg3ProjectAccessor::hasUnsavedChanges() const
{
    if (UndoManager::Get(*m_data->project).HasUnsavedChanges()) {
        return true;
    }
    return hasUnsavedRecoveryChanges();
}

void Mg3ProjectAccessor::markAsSaved()
{
    UndoManager::Get(*m_data->project).MarkSaved();
}

bool Mg3ProjectAccessor::isRecovered() const
{
    return ProjectFileIO::Get(*m_data->project).IsRecovered();
}

bool Mg3ProjectAccessor::isTemporary() const
{
    return ProjectFileIO::Get(*m_data->project).IsTemporary();
}

bool Mg3ProjectAccessor::hasUnsavedRecoveryChanges() const
{
    const ProjectFileIO& io = ProjectFileIO::Get(*m_data->project);
    return io.IsRecovered() && io.IsModified();
}

loom::Ret Mg3ProjectAccessor::removeAutosaveData()
{
    if (!ProjectFileIO::Get(*m_data->project).DeleteAutosave()) {
        return loom::Ret(DATABASE_ERROR);
    }
    return loom::make_ok();
}

brio::async::Notification Mg3ProjectAccessor::projectChanged() const
{
    return m_projectChanged;
}

void* Mg3ProjectAccessor::engineProjectPtr() const
{
    return m_data->project.get();
}

void Mg3ProjectAccessor::updateSavedState()
{
    if (m_lastSavedTracks) {
        m_lastSavedTracks->Clear(true);
        m_lastSavedTracks.reset();
    }
    m_lastSavedTracks = TrackList::Create(nullptr);
    DuplicateOptions options;
    options.forBackup = true;
    for (Track* track : TrackList::Get(*m_data->project).Leaders()) {
        m_lastSavedTracks->Add(track->Duplicate(options), false);
    }
}
