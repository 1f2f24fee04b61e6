#pragma once

#include "ClientData.h"
#include "DBConnection.h"
#include "Observer.h"
#include "Prefs.h"
#include "SampleBlock.h"
#include "XMLTagHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

struct sqlite3;
class MarigoldProject;
class ProjectSerializer;
class TrackList;
class XMLWriter;

namespace BasicUI {
class WindowPlacement;
}

enum class ProjectFileIOMessage : int {
    //! A background checkpoint failed
    CheckpointFailed = 0,
    //! A save could not reopen the database; writes fail until it opens
    ReconnectFailed = 1,
    TitleChanged = 2,
    FilePathChanged = 3,
};

using TrackLists = std::vector<const TrackList*>;
using BlockIDs = std::unordered_set<SampleBlockID>;

/*! A project's database file: opening and checking it, loading, saving, copying and compacting,
 the title of the project and its notifications. One per project, attached to it; main thread
 only. The connection itself belongs to the project's ConnectionPtr.

 Failures are recorded in the shared DBConnectionErrors and answered with false; the caller
 decides what to show. A save either completes or leaves the file as its last save or autosave
 left it. */
class ProjectFileIO final : public ClientData::Base,
                            public XMLTagHandler,
                            private PrefsListener,
                            public std::enable_shared_from_this<ProjectFileIO>,
                            public Observer::Publisher<ProjectFileIOMessage>
{
public:
    static ProjectFileIO& Get(MarigoldProject& project);
    static const ProjectFileIO& Get(const MarigoldProject& project);

    //! The library set-up and its log callback, once per process
    static bool InitializeSQL();

    explicit ProjectFileIO(MarigoldProject& project);
    ~ProjectFileIO() override;

    ProjectFileIO(const ProjectFileIO&) = delete;
    ProjectFileIO& operator=(const ProjectFileIO&) = delete;

    // Connections
    std::unique_ptr<DBConnection>& CurrentConnection();
    bool HasConnection() const;
    //! Opens the current file, or a new unsaved one, when none is open; throws when that fails
    DBConnection& RequireConnection();
    sqlite3* DatabaseHandle();
    //! An empty name reopens the current file, or makes a new unsaved one. Another name must be
    //! an existing file: nothing is created in its place.
    bool OpenConnection(const wxString& fileName = {});
    void UseConnection(std::unique_ptr<DBConnection> connection, const wxString& filePath);
    bool SaveConnection();
    bool RestoreConnection();
    bool DiscardConnection();
    bool CloseConnection();
    void CloseProject();
    bool OpenProject();
    bool ReopenProject();

    // Name, title and flags
    void SetFileName(const wxString& fileName);
    const wxString& GetFileName() const { return mFileName; }
    void SetProjectTitle();
    const wxString& GetTitle() const { return mTitle; }
    bool IsRecovered() const { return mRecovered; }
    bool IsModified() const { return mModified; }
    bool IsTemporary() const { return mTemporary; }
    bool WasCompacted() const { return mWasCompacted; }
    bool HadUnused() const { return mHadUnused; }
    void MarkTemporary() { mTemporary = true; }

    // SQL on the current connection
    using ExecCallback = std::function<int(int cols, char** vals, char** names)>;
    int ExecuteSql(const char* sql, const ExecCallback& callback = {}, bool silent = false);
    bool RunQuery(const char* sql, const ExecCallback& callback = {}, bool silent = false);
    //! True with empty text when there is no row
    bool GetValue(const char* sql, wxString& result, bool silent = false);
    //! False when the query fails, and when there is no row or the value is no integer
    bool GetValue(const char* sql, int64_t& value, bool silent = false);

    // Errors
    void SetError(const TranslatableString& message, const TranslatableString& libraryError = {}, int errorCode = -1);
    void SetDBError(const TranslatableString& message, const TranslatableString& libraryError = {}, int errorCode = -1);
    const TranslatableString& LastError() const { return mpErrors->lastError; }
    const TranslatableString& LibraryError() const { return mpErrors->libraryError; }
    int LastErrorCode() const { return mpErrors->errorCode; }
    const wxString& LastLog() const { return mpErrors->log; }
    void ShowErrorReport(const BasicUI::WindowPlacement& placement, const TranslatableString& title,
        const TranslatableString& message, const wxString& helpPage);

    //! Deletes the file and its companions; false when it did not exist or a deletion failed
    static bool RemoveProjectFiles(const wxString& filePath);
    //! Whether the file carries the project identity; reads it without changing anything
    static bool HoldsProjectIdentity(const wxString& fileName);
    //! The companion files SQLite may keep beside a project file
    static const std::vector<wxString>& CompanionFileSuffixes();

    // The file format
    bool CreateSchema(sqlite3* db, const char* schema);
    void WriteDocumentHeader(XMLWriter& writer);
    //! A null list writes the project's own tracks
    void WriteProjectElement(XMLWriter& writer, const TrackList* tracks = nullptr);
    wxString DocumentText();
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

    // Loading
    class PendingConnection;
    //! Empty on failure, the previous connection back; commit the guard once the load succeeded
    std::optional<PendingConnection> LoadProject(const wxString& fileName, bool ignoreAutosave);
    //! The ids the saved document names; fails, leaving the set alone, when it cannot be read whole
    bool ReadBlockIds(BlockIDs& blockIds);
    //! Deletes every block row neither kept nor locked by an extension
    bool DeleteBlocks(const BlockIDs& keep);
    void PrepareShutdown();
    bool DeleteAutosave(sqlite3* db = nullptr);
    //! Touches no project and never changes the file
    static std::optional<std::vector<uint8_t>> ReadThumbnail(const wxString& fileName);

    // Moves and backups
    bool RenameOrWarn(const wxString& src, const wxString& dst);
    bool MoveProjectFiles(const wxString& src, const wxString& dst);

    // Disk space
    //! Id 0: all blocks. Throws the connection's read failure
    static int64_t DiskUsage(DBConnection& connection, SampleBlockID blockId);
    int64_t BlockDiskUsage(SampleBlockID blockId);
    int64_t TotalDiskUsage();
    int64_t TracksDiskUsage(const TrackLists& trackLists);
    bool ShouldCompact(const TrackLists& trackLists);
    int64_t FreeDiskSpace() const;

    /*! Visits each block of a track list once, skipping and recording ids in the set; by default
     the blocks of the list's wave tracks. Set to empty, a list has no blocks. */
    using BlockInspector = std::function<void(
        const TrackList& tracks, BlockIDs& seen, const std::function<void(const SampleBlock&)>& inspect)>;
    static BlockInspector& InspectBlocks();

    // Saving, copying and compacting
    bool WriteDoc(const char* table, const ProjectSerializer& serializer, const char* schema = "main");
    bool AutoSave();
    bool WriteSavedDoc(const TrackList* tracks = nullptr);
    bool SaveProject(const wxString& fileName, const TrackList* lastSaved);
    bool CopyTo(const wxString& destpath, const TranslatableString& message, bool isTemporary, bool prune,
        const TrackLists& tracks, bool useStoredDocument = false);
    void Compact(const TrackLists& tracks, bool force = false);
    bool BackUpProject(const wxString& destpath);

private:
    void UpdatePreferences() override { SetProjectTitle(); }
    void OnCheckpointFailure();
    bool CheckVersion();
    //! Reads the identity without writing anything; false, with the error recorded, to refuse
    bool ProbeIdentity(const wxString& fileName);
    bool DecodeRow(const char* table, int64_t rowId, XMLTagHandler& handler, sqlite3* db = nullptr);
    void PublishLater(ProjectFileIOMessage message);
    void ReportReconnectFailure();
    //! Keeps the rows of the saved document's blocks until the next save names others
    void ProtectSavedBlocks();
    //! A copy of this file at the path, put in place by one rename
    bool CopyInPlaceOf(const wxString& fileName);

    MarigoldProject& mProject;
    wxString mTitle;
    std::shared_ptr<DBConnectionErrors> mpErrors;
    wxString mFileName;
    bool mRecovered { false };
    bool mModified { false };
    bool mTemporary { true };
    bool mWasCompacted { false };
    bool mHadUnused { false };
    std::unique_ptr<DBConnection> mPrevConn;
    wxString mPrevFileName;
    bool mPrevTemporary { false };
    //! The file that could not be reopened: nothing else may be opened in its place
    wxString mLostFileName;

    // Read while a document is loaded
    wxString mDocumentVersion;
    wxString mWriterVersion;

public:
    //! Tries another file: puts the current connection aside until Commit, restores it otherwise
    class PendingConnection
    {
    public:
        explicit PendingConnection(ProjectFileIO& projectFileIO);
        PendingConnection(PendingConnection&& other) noexcept;
        PendingConnection& operator=(PendingConnection&&) = delete;
        PendingConnection(const PendingConnection&) = delete;
        ~PendingConnection();

        void SetFileName(const wxString& fileName) { mFileName = fileName; }
        void Commit();

    private:
        ProjectFileIO* mProjectFileIO;
        wxString mFileName;
        bool mCommitted { false };
    };
};

//! Moves a file aside for the length of a save, and puts it back unless discarded
class SafetyBackup
{
public:
    SafetyBackup(ProjectFileIO& projectFileIO, const wxString& projectPath);
    ~SafetyBackup();
    SafetyBackup(const SafetyBackup&) = delete;
    SafetyBackup& operator=(const SafetyBackup&) = delete;

    void Discard();
    //! Leaves the moved file under its backup name for good
    void Keep() { mProjectPath.clear(); }
    bool IsLive() const { return !mProjectPath.empty() && !mBackupPath.empty(); }
    //! Empty when nothing was moved aside
    const wxString& BackupPath() const { return mBackupPath; }

private:
    wxString mProjectPath;
    wxString mBackupPath;
};

//! A free name for the backup of a project file: song.mgp4 gives song~.mgp4, then song.2~.mgp4...
wxString BackupFileName(const wxString& path);

//! A project without a window, for background work; closing it closes its file
class HiddenProject
{
public:
    HiddenProject();
    ~HiddenProject();
    HiddenProject(const HiddenProject&) = delete;
    HiddenProject& operator=(const HiddenProject&) = delete;

    MarigoldProject& Project() { return *mProject; }

private:
    std::shared_ptr<MarigoldProject> mProject;
};
