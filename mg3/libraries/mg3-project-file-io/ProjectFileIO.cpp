#include "ProjectFileIO.h"

#include "BasicUI.h"
#include "BufferedProjectBlobStream.h"
#include "FileNames.h"
#include "MarigoldException.h"
#include "MarigoldProject.h"
#include "ProjectFileVersion.h"
#include "ProjectWindowPlacement.h"
#include "SavedMasterEffectList.h"
#include "Sequence.h"
#include "TempDirectory.h"
#include "Track.h"
#include "WaveTrackBlocks.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <sqlite3.h>

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

TranslatableString Text(const char* text)
{
    return TranslatableString { "project-file-io", text };
}

const AttachedProjectObjects::RegisteredFactory fileIOFactory { [](MarigoldProject& project) {
    return std::make_shared<ProjectFileIO>(project);
} };

constexpr uint32_t ProjectApplicationId = 0x4D524744; // "MRGD"

constexpr auto DocumentVersion = "2.0.0";
constexpr auto NamespaceUri = "https://marigold.example/xml/";
constexpr auto DtdUri = "https://marigold.example/xml/marigoldproject-1.3.0.dtd";

bool IsInTempDirectory(const wxString& path)
{
    const wxFileName folder { TempDirectory::TempDirectoryPath(), {} };
    const wxFileName file { path };
    return !TempDirectory::TempDirectoryPath().empty() && wxFileName { file.GetPath(), {} } == folder;
}

//! Makes a file that did not exist, never following a link: SQLite then opens that very file
bool CreateNewFile(const wxString& path)
{
    const int fd = ::open(path.utf8_string().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<int64_t> FreeSpaceOf(const wxString& folder)
{
    if (folder.empty())
        return std::nullopt;
    std::error_code error;
    const auto space = std::filesystem::space(std::filesystem::path { folder.utf8_string() }, error);
    if (error)
        return std::nullopt;
    return static_cast<int64_t>(space.available);
}

} // namespace

ProjectFileIO& ProjectFileIO::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<ProjectFileIO>(fileIOFactory);
}

const ProjectFileIO& ProjectFileIO::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

bool ProjectFileIO::InitializeSQL()
{
    static int result = [] {
        int rc = sqlite3_config(SQLITE_CONFIG_URI, 1);
        if (rc == SQLITE_OK)
            rc = sqlite3_config(
                SQLITE_CONFIG_LOG,
                +[](void*, int code, const char* message) { wxLogMessage("SQLite error (%d): %s", code, message); },
                nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_initialize();
        return rc;
    }();
    return result == SQLITE_OK;
}

ProjectFileIO::ProjectFileIO(MarigoldProject& project)
    : mProject { project }
    , mpErrors { std::make_shared<DBConnectionErrors>() }
{
    SetProjectTitle();

    // A full temporary folder fails every edit later; warn while nothing is lost yet
    const auto folder = TempDirectory::TempDirectoryPath();
    const auto freeSpace = FreeSpaceOf(folder);
    if (freeSpace && *freeSpace < 104857600) {
        BasicUI::ErrorDialogOptions options;
        options.dialogKind = 1;
        BasicUI::ShowErrorDialog(BasicUI::WindowPlacement {}, Text("Warning"),
            Text("There is very little free disk space left on %1\nPlease select a bigger temporary directory "
                 "location in\nDirectories Preferences.")
                .AddWxStringArg(StandardDirs::ShortenedPath(wxFileName { folder, {} })),
            "Error:_Disk_full_or_not_writable", options);
    }
}

ProjectFileIO::~ProjectFileIO() = default;

std::unique_ptr<DBConnection>& ProjectFileIO::CurrentConnection()
{
    return ConnectionPtr::Get(mProject).mpConnection;
}

bool ProjectFileIO::HasConnection() const
{
    return ConnectionPtr::Get(mProject).mpConnection != nullptr;
}

DBConnection& ProjectFileIO::RequireConnection()
{
    auto& connection = CurrentConnection();
    if (!connection) {
        // After a failed reopen only that file may come back; a new file would take the writes
        // meant for it
        const bool opened = mLostFileName.empty() ? OpenConnection() : OpenConnection(mLostFileName);
        if (!opened)
            throw SimpleMessageBoxException { ExceptionKind::Internal,
                Text("Failed to open the project\u2019s database"), Text("Warning"),
                "Error:_Disk_full_or_not_writable" };
        mLostFileName.clear();
    }
    return *connection;
}

sqlite3* ProjectFileIO::DatabaseHandle()
{
    return RequireConnection().DB();
}

bool ProjectFileIO::OpenConnection(const wxString& givenName)
{
    auto& connection = CurrentConnection();
    wxASSERT_MSG(!connection, "!curConn");
    if (connection)
        return false;

    wxString fileName = givenName;
    bool isTemp;
    bool createNew = false;
    if (!fileName.empty())
        isTemp = IsInTempDirectory(fileName);
    else {
        fileName = mFileName;
        isTemp = false;
        if (fileName.empty()) {
            fileName = TempDirectory::UnsavedProjectPath();
            isTemp = true;
            createNew = true;
        }
    }

    if (createNew ? !CreateNewFile(fileName) : !wxFileName::FileExists(fileName)) {
        // Nothing is made at a path the user named, and nothing replaces a file or a link
        SetError(Text("Failed to open database file:\n\n%1").AddWxStringArg(fileName), {}, SQLITE_CANTOPEN);
        return false;
    }

    // Opening configures the file (page size, log); a file that is not ours, or newer, must be
    // refused before anything is written to it
    if (!createNew && !ProbeIdentity(fileName))
        return false;

    connection = std::make_unique<DBConnection>(mProject.weak_from_this(), mpErrors, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->OnCheckpointFailure();
    });
    if (const int rc = connection->Open(fileName); rc != SQLITE_OK) {
        SetError(Text("Failed to open database file:\n\n%1").AddWxStringArg(fileName), {}, rc);
        connection.reset();
        return false;
    }
    if (!CheckVersion()) {
        CloseConnection();
        return false;
    }
    mTemporary = isTemp;
    SetFileName(fileName);
    ProtectSavedBlocks();
    return true;
}

void ProjectFileIO::ProtectSavedBlocks()
{
    BlockIDs ids;
    // Without a saved document, or when it cannot be read, nothing is protected
    if (ReadBlockIds(ids))
        CurrentConnection()->SetSavedBlockIds(std::move(ids));
}

bool ProjectFileIO::HoldsProjectIdentity(const wxString& fileName)
{
    if (!wxFileExists(fileName))
        return false;
    sqlite3* db = nullptr;
    bool holds = false;
    if (sqlite3_open_v2(fileName.utf8_string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA application_id;", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            holds = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0)) == ProjectApplicationId;
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return holds;
}

bool ProjectFileIO::ProbeIdentity(const wxString& fileName)
{
    sqlite3* db = nullptr;
    const std::string path = std::filesystem::absolute(std::filesystem::path { fileName.utf8_string() }).string();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int64_t values[3] = { 0, 0, 0 };
    const char* queries[3] = { "SELECT count(*) FROM sqlite_master WHERE type='table';", "PRAGMA application_id;",
        "PRAGMA user_version;" };
    for (int i = 0; i < 3 && rc == SQLITE_OK; ++i) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, queries[i], -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                values[i] = sqlite3_column_int64(stmt, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
    }
    const wxString message = db ? wxString::FromUTF8(sqlite3_errmsg(db)) : wxString {};
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        SetError(Text("Failed to open database file:\n\n%1").AddWxStringArg(fileName),
            TranslatableString::Verbatim(message), rc);
        return false;
    }
    if (values[0] == 0)
        return true;
    if (static_cast<uint32_t>(values[1]) != ProjectApplicationId) {
        SetError(Text("This is not a Marigold project file"), {}, 0);
        return false;
    }
    if (CurrentProjectFileVersion < ProjectFileVersion::Unpack(static_cast<uint32_t>(values[2]))) {
        SetError(Text("This project was created with a newer version of Marigold.\n\nYou will need to upgrade to "
                      "open it."),
            {}, 0);
        return false;
    }
    return true;
}

void ProjectFileIO::OnCheckpointFailure()
{
    Publish(ProjectFileIOMessage::CheckpointFailed);
}

void ProjectFileIO::UseConnection(std::unique_ptr<DBConnection> connection, const wxString& filePath)
{
    auto& current = CurrentConnection();
    wxASSERT_MSG(!current, "!curConn");
    current = std::move(connection);
    SetFileName(filePath);
}

bool ProjectFileIO::SaveConnection()
{
    DiscardConnection();
    mPrevConn = std::move(CurrentConnection());
    mPrevFileName = mFileName;
    mPrevTemporary = mTemporary;
    SetFileName({});
    return true;
}

bool ProjectFileIO::RestoreConnection()
{
    auto& current = CurrentConnection();
    if (current)
        current->Close();
    current = std::move(mPrevConn);
    SetFileName(mPrevFileName);
    mTemporary = mPrevTemporary;
    mPrevFileName.clear();
    return true;
}

bool ProjectFileIO::DiscardConnection()
{
    if (mPrevConn) {
        mPrevConn->Close();
        if (mPrevTemporary && IsInTempDirectory(mPrevFileName) && !RemoveProjectFiles(mPrevFileName))
            wxLogMessage("Failed to remove temporary project %s", mPrevFileName);
        mPrevConn.reset();
        mPrevFileName.clear();
    }
    return true;
}

bool ProjectFileIO::CloseConnection()
{
    auto& connection = CurrentConnection();
    if (!connection)
        return false;
    connection->Close();
    connection.reset();
    SetFileName({});
    return true;
}

void ProjectFileIO::CloseProject()
{
    if (!CurrentConnection()) {
        wxLogDebug("Closing project with no database connection");
        return;
    }
    const wxString fileName = mFileName;
    CloseConnection();
    if (mTemporary && IsInTempDirectory(fileName))
        RemoveProjectFiles(fileName);
}

bool ProjectFileIO::OpenProject()
{
    return OpenConnection();
}

bool ProjectFileIO::ReopenProject()
{
    const wxString fileName = mFileName;
    if (!CloseConnection())
        return false;
    return OpenConnection(fileName);
}

void ProjectFileIO::PublishLater(ProjectFileIOMessage message)
{
    BasicUI::RunLater([weak = weak_from_this(), message] {
        if (auto self = weak.lock())
            self->Publish(message);
    });
}

void ProjectFileIO::SetFileName(const wxString& fileName)
{
    if (!fileName.empty() && fileName != mFileName)
        PublishLater(ProjectFileIOMessage::FilePathChanged);
    if (!mFileName.empty())
        ActiveProjects::Unregister(mFileName);
    mFileName = fileName;
    if (!mFileName.empty())
        ActiveProjects::Register(mFileName);
    mProject.SetName(mTemporary ? wxString {} : wxFileName { mFileName }.GetName());
    SetProjectTitle();
}

void ProjectFileIO::SetProjectTitle()
{
    wxString title = mProject.GetName();
    if (title.empty())
        title = "Marigold";
    if (mRecovered)
        title += " " + Text("(Recovered)").TranslatedWxString();
    if (title != mTitle) {
        mTitle = title;
        PublishLater(ProjectFileIOMessage::TitleChanged);
    }
}

int ProjectFileIO::ExecuteSql(const char* sql, const ExecCallback& callback, bool silent)
{
    struct Context
    {
        const ExecCallback& callback;
    } context { callback };
    char* errmsg = nullptr;
    const int rc = sqlite3_exec(
        DatabaseHandle(), sql,
        callback ? +[](void* data, int cols, char** vals, char** names) -> int {
            try {
                return static_cast<Context*>(data)->callback(cols, vals, names);
            } catch (const MarigoldException&) {
                MarigoldException::EnqueueAction(std::current_exception(), [](MarigoldException* e) {
                    e->ReportDeferred();
                });
            } catch (...) {
            }
            return 1;
        }
                 : nullptr,
        &context, &errmsg);
    if (rc != SQLITE_ABORT && errmsg && !silent)
        SetDBError(Text("Failed to execute a project file command:\n\n%1").AddStringArg(QString::fromUtf8(sql)),
            TranslatableString::Verbatim(QString::fromUtf8(errmsg)), rc);
    sqlite3_free(errmsg);
    return rc;
}

bool ProjectFileIO::RunQuery(const char* sql, const ExecCallback& callback, bool silent)
{
    const int rc = ExecuteSql(sql, callback, silent);
    return rc == SQLITE_OK || rc == SQLITE_ABORT;
}

bool ProjectFileIO::GetValue(const char* sql, wxString& result, bool silent)
{
    result.clear();
    return RunQuery(
        sql,
        [&](int cols, char** vals, char**) {
            if (cols > 0)
                result = vals[0] ? wxString::FromUTF8(vals[0]) : wxString {};
            return 1;
        },
        silent);
}

bool ProjectFileIO::GetValue(const char* sql, int64_t& value, bool silent)
{
    bool parsed = false;
    const bool ok = RunQuery(
        sql,
        [&](int cols, char** vals, char**) {
            if (cols > 0 && vals[0]) {
                char* end = nullptr;
                errno = 0;
                const long long v = std::strtoll(vals[0], &end, 10);
                parsed = end != vals[0] && *end == '\0' && errno == 0;
                if (parsed)
                    value = v;
            }
            return 1;
        },
        silent);
    return ok && parsed;
}

void ProjectFileIO::SetError(const TranslatableString& message, const TranslatableString& libraryError, int errorCode)
{
    if (auto& connection = CurrentConnection())
        connection->SetError(message, libraryError, errorCode);
    else {
        // The record is shared: failures before a connection exists are worth keeping too
        mpErrors->lastError = message;
        mpErrors->libraryError = libraryError;
        mpErrors->errorCode = errorCode;
    }
}

void ProjectFileIO::SetDBError(const TranslatableString& message, const TranslatableString& libraryError, int errorCode)
{
    if (auto& connection = CurrentConnection())
        connection->SetDBError(message, libraryError, errorCode);
}

void ProjectFileIO::ShowErrorReport(const BasicUI::WindowPlacement& placement, const TranslatableString& title,
    const TranslatableString& message, const wxString& helpPage)
{
    BasicUI::ErrorDialogOptions options;
    options.dialogKind = 2;
    options.log = mpErrors->log.ToStdWstring();
    BasicUI::ShowErrorDialog(placement, title, message, helpPage, options);
}

const std::vector<wxString>& ProjectFileIO::CompanionFileSuffixes()
{
    static const std::vector<wxString> suffixes { "-wal" };
    return suffixes;
}

bool ProjectFileIO::RemoveProjectFiles(const wxString& filePath)
{
    if (!wxFileExists(filePath))
        return false;
    bool success = wxRemoveFile(filePath);
    for (const auto& suffix : CompanionFileSuffixes())
        if (wxFileExists(filePath + suffix))
            success = wxRemoveFile(filePath + suffix) && success;
    return success;
}

// The file format

bool ProjectFileIO::CreateSchema(sqlite3* db, const char* schema)
{
    char* script = sqlite3_mprintf("PRAGMA \"%w\".application_id = %d;"
                                   "PRAGMA \"%w\".user_version = %u;"
                                   "CREATE TABLE IF NOT EXISTS \"%w\".project("
                                   "  id                   INTEGER PRIMARY KEY,"
                                   "  dict                 BLOB,"
                                   "  doc                  BLOB);"
                                   "CREATE TABLE IF NOT EXISTS \"%w\".autosave("
                                   "  id                   INTEGER PRIMARY KEY,"
                                   "  dict                 BLOB,"
                                   "  doc                  BLOB);"
                                   "CREATE TABLE IF NOT EXISTS \"%w\".sampleblocks("
                                   "  blockid              INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "  sampleformat         INTEGER,"
                                   "  summin               REAL,"
                                   "  summax               REAL,"
                                   "  sumrms               REAL,"
                                   "  summary256           BLOB,"
                                   "  summary64k           BLOB,"
                                   "  samples              BLOB);"
                                   "CREATE TABLE IF NOT EXISTS \"%w\".project_history("
                                   "  generation           INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "  saved_at             INTEGER,"
                                   "  dict                 BLOB,"
                                   "  doc                  BLOB);",
        schema, static_cast<int>(ProjectApplicationId), schema, CurrentProjectFileVersion.Pack(), schema, schema,
        schema, schema);
    const int rc = sqlite3_exec(db, script, nullptr, nullptr, nullptr);
    sqlite3_free(script);
    if (rc != SQLITE_OK) {
        SetDBError(Text("Unable to initialize the project file"));
        return false;
    }
    return true;
}

bool ProjectFileIO::CheckVersion()
{
    wxString result;
    if (!GetValue("SELECT Count(*) FROM sqlite_master WHERE type='table';", result)) {
        if (mpErrors->errorCode == SQLITE_CANTOPEN)
            SetError(Text("Project is in a read only directory\n(Unable to create the required temporary files)"),
                mpErrors->libraryError);
        return false;
    }
    if (result == "0")
        return CreateSchema(DatabaseHandle(), "main");

    if (!GetValue("PRAGMA application_ID;", result))
        return false;
    unsigned long id = 0;
    if (!result.ToULong(&id) || id != ProjectApplicationId) {
        SetError(Text("This is not a Marigold project file"), {}, 0);
        return false;
    }
    if (!GetValue("PRAGMA user_version;", result))
        return false;
    unsigned long packed = 0;
    result.ToULong(&packed);
    const auto version = ProjectFileVersion::Unpack(static_cast<uint32_t>(packed));
    if (CurrentProjectFileVersion < version) {
        SetError(Text("This project was created with a newer version of Marigold.\n\nYou will need to upgrade to "
                      "open it."),
            {}, 0);
        return false;
    }
    if (version < CurrentProjectFileVersion) {
        if (sqlite3_exec(DatabaseHandle(),
                "CREATE TABLE IF NOT EXISTS main.project_history(  generation           INTEGER PRIMARY KEY "
                "AUTOINCREMENT,  saved_at             INTEGER,  dict                 BLOB,  doc                  "
                "BLOB);",
                nullptr, nullptr, nullptr)
            != SQLITE_OK) {
            SetError(Text("Failed to upgrade the project schema.\n\nFile might be corrupted or read only."), {}, 0);
            return false;
        }
        char* pragma = sqlite3_mprintf("PRAGMA user_version = %u;", CurrentProjectFileVersion.Pack());
        const bool ok = RunQuery(pragma);
        sqlite3_free(pragma);
        return ok;
    }
    return true;
}

void ProjectFileIO::WriteDocumentHeader(XMLWriter& writer)
{
    writer.Write("<?xml ");
    writer.Write("version=\"1.0\" ");
    writer.Write("standalone=\"no\" ");
    writer.Write("?>\n");
    writer.Write("<!DOCTYPE ");
    writer.Write("project ");
    writer.Write("PUBLIC ");
    writer.Write("\"-//marigoldproject-1.3.0//DTD//EN\" ");
    writer.Write(wxString { "\"" } + DtdUri + "\" ");
    writer.Write(">\n");
}

void ProjectFileIO::WriteProjectElement(XMLWriter& writer, const TrackList* tracks)
{
    // Recording appends only when it can take this lock, so the document never sees half a pass
    std::lock_guard appendLock { Sequence::AppendMutex() };
    const TrackList& list = tracks ? *tracks : TrackList::Get(mProject);
    writer.StartTag("project");
    writer.WriteAttr("xmlns", NamespaceUri);
    writer.WriteAttr("version", DocumentVersion);
    writer.WriteAttr("marigoldversion", MG_VERSION_STRING);
    XMLMethodRegistry<MarigoldProject>::Get().CallWriters(mProject, writer);
    for (const auto* track : list.Leaders())
        if (track->GetId() != -1)
            track->WriteXML(writer);
    SavedMasterEffectList::ForProject(mProject).WriteXML(writer);
    writer.EndTag("project");
}

wxString ProjectFileIO::DocumentText()
{
    XMLStringWriter writer;
    WriteDocumentHeader(writer);
    WriteProjectElement(writer);
    return writer;
}

bool ProjectFileIO::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    auto& registry = XMLMethodRegistry<MarigoldProject>::Get();
    int counted = 0;
    mDocumentVersion.clear();
    mWriterVersion.clear();
    for (const auto& [name, value] : attrs) {
        if (registry.CallAttributeHandler(name, mProject, value))
            continue;
        if (name == "version") {
            mDocumentVersion = value.ToWString();
            ++counted;
        } else if (name == "marigoldversion") {
            mWriterVersion = value.ToWString();
            ++counted;
        }
    }
    if (counted < 2)
        return false;

    int major = 0, minor = 0, revision = 0;
    if (std::sscanf(mDocumentVersion.utf8_string().c_str(), "%i.%i.%i", &major, &minor, &revision) < 1)
        return false;
    if (major * 10000 + minor * 100 + revision > 20000) {
        ShowErrorReport(*ProjectWindowPlacement(&mProject), Text("Can\u2019t open project file"),
            Text("This file was saved using Marigold %1.\nYou are using Marigold %2. You may need to upgrade to a "
                 "newer version to open this file.")
                .AddWxStringArg(mWriterVersion)
                .AddWxStringArg(MG_VERSION_STRING),
            "FAQ:Errors_opening_a_Marigold_project");
        return false;
    }
    return tag == "project";
}

XMLTagHandler* ProjectFileIO::HandleXMLChild(const std::string_view& tag)
{
    return XMLMethodRegistry<MarigoldProject>::Get().CallObjectAccessor(tag, mProject);
}

// Moves and backups

bool ProjectFileIO::RenameOrWarn(const wxString& src, const wxString& dst)
{
    std::atomic<bool> done { false };
    bool success = false;
    std::thread worker { [&] {
        success = wxRenameFile(src, dst, true);
        done = true;
    } };
    auto dialog = BasicUI::MakeGenericProgressDialog(
        *ProjectWindowPlacement(&mProject), Text("Copying Project"), Text("This may take several seconds"));
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds { 50 });
        if (dialog)
            dialog->Pulse();
    }
    worker.join();
    dialog.reset();
    if (!success)
        ShowErrorReport(*ProjectWindowPlacement(&mProject), Text("Error Writing to File"),
            Text("Marigold failed to write file %1.\nPerhaps disk is full or not writable.\nFor tips on freeing up "
                 "space, click the help button.")
                .AddWxStringArg(dst),
            "Error:_Disk_full_or_not_writable");
    return success;
}

bool ProjectFileIO::MoveProjectFiles(const wxString& src, const wxString& dst)
{
    if (!RenameOrWarn(src, dst))
        return false;
    std::vector<std::pair<wxString, wxString>> done { { src, dst } };
    for (const auto& suffix : CompanionFileSuffixes()) {
        if (!wxFileExists(src + suffix))
            continue;
        if (!RenameOrWarn(src + suffix, dst + suffix)) {
            for (const auto& [from, to] : done)
                wxRenameFile(to, from, true);
            return false;
        }
        done.emplace_back(src + suffix, dst + suffix);
    }
    return true;
}

wxString BackupFileName(const wxString& path)
{
    const wxFileName name { path };
    for (int n = 1;; ++n) {
        wxString candidate = name.GetPathWithSep() + name.GetName();
        if (n > 1)
            candidate += wxString::Format(".%d", n);
        candidate += "~";
        if (name.HasExt())
            candidate += "." + name.GetExt();
        bool free = !wxFileExists(candidate);
        for (const auto& suffix : ProjectFileIO::CompanionFileSuffixes())
            free = free && !wxFileExists(candidate + suffix);
        if (free)
            return candidate;
    }
}

SafetyBackup::SafetyBackup(ProjectFileIO& projectFileIO, const wxString& projectPath)
{
    const auto backup = BackupFileName(projectPath);
    if (projectFileIO.MoveProjectFiles(projectPath, backup)) {
        mProjectPath = projectPath;
        mBackupPath = backup;
    }
}

void SafetyBackup::Discard()
{
    if (!mProjectPath.empty()) {
        ProjectFileIO::RemoveProjectFiles(mBackupPath);
        mBackupPath.clear();
    }
}

SafetyBackup::~SafetyBackup()
{
    if (!IsLive())
        return;
    auto suffixes = ProjectFileIO::CompanionFileSuffixes();
    suffixes.push_back({});
    for (const auto& suffix : suffixes) {
        if (wxFileExists(mProjectPath + suffix))
            wxRemoveFile(mProjectPath + suffix);
        wxRenameFile(mBackupPath + suffix, mProjectPath + suffix, true);
    }
}

// Disk space

ProjectFileIO::BlockInspector& ProjectFileIO::InspectBlocks()
{
    // The blocks of a project live in its wave tracks. Without this, a pruning copy would find no
    // block in use and leave every sample behind.
    static BlockInspector inspector =
        [](const TrackList& tracks, BlockIDs& seen, const std::function<void(const SampleBlock&)>& inspect) {
            WaveTrackUtilities::InspectBlocks(
                tracks,
                [&](const std::shared_ptr<const SampleBlock>& block) {
                    if (block)
                        inspect(*block);
                },
                &seen);
        };
    return inspector;
}

int64_t ProjectFileIO::DiskUsage(DBConnection& connection, SampleBlockID blockId)
{
    sqlite3_stmt* stmt = blockId != 0
        ? connection.Prepare(DBConnection::BlockSize,
            "SELECT\n\tlength(blockid) + length(sampleformat) +\n\tlength(summin) + length(summax) + length(sumrms) "
            "+\n\tlength(summary256) + length(summary64k) +\n\tlength(samples)\nFROM sampleblocks WHERE blockid = ?1;")
        : connection.Prepare(DBConnection::AllBlocksSize,
            "SELECT\n\tsum(length(blockid) + length(sampleformat) +\n\tlength(summin) + length(summax) + "
            "length(sumrms) +\n\tlength(summary256) + length(summary64k) +\n\tlength(samples))\nFROM sampleblocks;");
    struct Reset
    {
        sqlite3_stmt* stmt;
        ~Reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } reset { stmt };
    if ((blockId != 0 && sqlite3_bind_int64(stmt, 1, blockId) != SQLITE_OK) || sqlite3_step(stmt) != SQLITE_ROW)
        connection.ThrowFileException(false);
    return sqlite3_column_int64(stmt, 0);
}

int64_t ProjectFileIO::BlockDiskUsage(SampleBlockID blockId)
{
    auto& connection = CurrentConnection();
    return connection ? DiskUsage(*connection, blockId) : 0;
}

int64_t ProjectFileIO::TotalDiskUsage()
{
    return BlockDiskUsage(0);
}

namespace {

int64_t UsedBytes(const TrackLists& trackLists, BlockIDs& seen)
{
    int64_t used = 0;
    auto& inspector = ProjectFileIO::InspectBlocks();
    if (!inspector)
        return 0;
    for (const auto* list : trackLists)
        if (list)
            inspector(*list, seen, [&](const SampleBlock& block) { used += block.GetSpaceUsage(); });
    return used;
}

} // namespace

int64_t ProjectFileIO::TracksDiskUsage(const TrackLists& trackLists)
{
    BlockIDs seen;
    return UsedBytes(trackLists, seen);
}

bool ProjectFileIO::ShouldCompact(const TrackLists& trackLists)
{
    BlockIDs seen;
    const uint64_t used = static_cast<uint64_t>(UsedBytes(trackLists, seen));
    const uint64_t total = static_cast<uint64_t>(TotalDiskUsage());
    unsigned long long rows = 0;
    wxString text;
    if (!GetValue("SELECT Count(*) FROM sampleblocks;", text) || !text.ToULongLong(&rows) || rows == 0)
        return false;
    mHadUnused = seen.size() < rows;
    wxLogDebug("used = %lld total = %lld %lld", static_cast<long long>(used * 100), static_cast<long long>(total),
        total ? static_cast<long long>(used * 100 / total) : 0LL);
    if (total != 0 && used * 100 / total <= 80) {
        wxLogDebug("compacting");
        return true;
    }
    wxLogDebug("not compacting");
    return false;
}

int64_t ProjectFileIO::FreeDiskSpace() const
{
    const auto freeSpace = FreeSpaceOf(wxFileName { mFileName }.GetPath());
    if (!freeSpace)
        return -1;
    int64_t result = *freeSpace;
    if (StandardDirs::IsOnFatDrive(mFileName)) {
        wxULongLong length = wxFileName::GetSize(mFileName);
        const int64_t size = length == wxInvalidSize ? 0 : static_cast<int64_t>(length.GetValue());
        result = std::max<int64_t>(0, std::min<int64_t>(result, (int64_t { 1 } << 32) - size));
    }
    return result;
}
