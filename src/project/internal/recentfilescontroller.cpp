#include "project/internal/recentfilescontroller.h"

#include "brio/async/async.h"
#include "brio/logger/log.h"

#include "framework/global/serialization/json.h"

using namespace mg::project;

namespace {
const std::string RECENT_FILES = "RECENT_FILES";
}

bool RecentFile::operator==(const RecentFile& other) const
{
    if (path != other.path || displayName != other.displayName
        || cloudProject.has_value() != other.cloudProject.has_value()) {
        return false;
    }
    return !cloudProject
           || (cloudProject->projectId == other.cloudProject->projectId
               && cloudProject->snapshotId == other.cloudProject->snapshotId);
}

RecentFilesController::RecentFilesController() = default;

RecentFilesController::~RecentFilesController() = default;

void RecentFilesController::init()
{
    m_stale = true;
    if (!m_multiWindows()) {
        return;
    }
    m_multiWindows()->resourceChanged().onReceive(this, [this](const std::string& name) {
        if (name != RECENT_FILES || m_ownWrite) {
            return;
        }
        m_stale = true;
        m_changed.send();
    });
}

const RecentFilesList& RecentFilesController::recentFilesList()
{
    ensureLoaded();
    removeNonexistentFiles();
    return m_list;
}

brio::async::Notification RecentFilesController::recentFilesListChanged() const
{
    return m_changed;
}

void RecentFilesController::ensureLoaded()
{
    if (m_stale) {
        loadRecentFilesList();
    }
}

void RecentFilesController::prependRecentFile(const RecentFile& file)
{
    if (file.path.empty()) {
        return;
    }
    // A list built from a stale copy would drop what another instance stored.
    ensureLoaded();

    RecentFilesList list { file };
    for (const RecentFile& entry : m_list) {
        if (entry.path == file.path) {
            continue;
        }
        if (m_fileSystem() && !m_fileSystem()->exists(entry.path)) {
            continue;
        }
        list.push_back(entry);
    }
    setRecentFilesList(list, true);
    onRecentFilePrepended(file);
}

void RecentFilesController::replaceRecentFile(const loom::io::path_t& oldPath, const RecentFile& newFile)
{
    ensureLoaded();
    RecentFilesList list = m_list;
    for (RecentFile& entry : list) {
        if (entry.path == oldPath) {
            entry = newFile;
            setRecentFilesList(list, true);
            return;
        }
    }
}

void RecentFilesController::clearRecentFiles()
{
    setRecentFilesList({}, true);
    onRecentFilesCleared();
}

void RecentFilesController::onRecentFilePrepended(const RecentFile&)
{ }

void RecentFilesController::onRecentFilesCleared()
{ }

loom::ByteArray RecentFilesController::serialize(const RecentFilesList& list)
{
    loom::JsonArray array;
    for (const RecentFile& entry : list) {
        if (entry.displayName.isEmpty()) {
            array.push(entry.path.toStdString());
        } else {
            loom::JsonObject object;
            object.putString("displayName", entry.displayName.toStdString());
            object.putString("path", entry.path.toStdString());
            array.push(object);
        }
    }
    return loom::JsonDoc(array).serialize(0);
}

RecentFilesList RecentFilesController::parse(const loom::ByteArray& data, std::string* err)
{
    std::string error;
    const loom::JsonDoc doc = loom::JsonDoc::parse(data, &error);
    if (!error.empty()) {
        if (err) {
            *err = error;
        }
        return {};
    }
    RecentFilesList list;
    if (!doc.isArray()) {
        return list;
    }
    const loom::JsonArray array = doc.rootArray();
    for (size_t i = 0; i < array.size(); ++i) {
        const loom::JsonItem item = array.item(i);
        RecentFile entry;
        if (item.isString()) {
            entry.path = loom::io::path_t(item.asStdString());
        } else if (item.isObject()) {
            const loom::JsonObject object(item);
            const loom::JsonItem path = object.lookup("path");
            const loom::JsonItem name = object.lookup("displayName");
            if (path.isString()) {
                entry.path = loom::io::path_t(path.asStdString());
            }
            if (name.isString()) {
                entry.displayName = QString::fromStdString(name.asStdString());
            }
        } else {
            continue;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

void RecentFilesController::loadRecentFilesList()
{
    loom::ByteArray data;
    if (m_configuration() && m_fileSystem()) {
        const loom::io::path_t path = m_configuration()->recentFilesJsonPath();
        if (m_multiWindows()) {
            m_multiWindows()->lockResource(RECENT_FILES);
        }
        const loom::RetVal<loom::ByteArray> read = m_fileSystem()->readFile(path);
        if (m_multiWindows()) {
            m_multiWindows()->unlockResource(RECENT_FILES);
        }
        if (read.ret) {
            data = read.val;
        }
        if (data.isEmpty()) {
            data = m_configuration()->legacyRecentListData();
        }
    }

    RecentFilesList list;
    if (!data.isEmpty()) {
        std::string err;
        list = parse(data, &err);
        if (!err.empty()) {
            LOGE() << "Loading JSON failed: " << err;
        }
    }
    m_stale = false;
    setRecentFilesList(list, false);
}

void RecentFilesController::removeNonexistentFiles()
{
    if (m_list.empty() || !m_fileSystem()) {
        return;
    }
    RecentFilesList kept;
    for (const RecentFile& entry : m_list) {
        if (m_fileSystem()->exists(entry.path)) {
            kept.push_back(entry);
        }
    }
    if (kept.size() == m_list.size()) {
        return;
    }
    setRecentFilesList(kept, false);
    brio::async::Async::call(this, [this]() {
        saveRecentFilesList();
        m_changed.send();
    });
}

void RecentFilesController::saveRecentFilesList()
{
    if (!m_configuration() || !m_fileSystem()) {
        return;
    }
    m_ownWrite = true;
    const loom::ByteArray data = serialize(m_list);
    if (m_multiWindows()) {
        m_multiWindows()->lockResource(RECENT_FILES);
    }
    const loom::Ret ret = m_fileSystem()->writeFile(m_configuration()->recentFilesJsonPath(), data);
    if (!ret) {
        LOGE() << "Failed to save recent files list: [" << ret.code() << "] " << ret.text();
    }
    if (m_multiWindows()) {
        m_multiWindows()->notifyAboutResourceChanged(RECENT_FILES);
        m_multiWindows()->unlockResource(RECENT_FILES);
    }
    m_ownWrite = false;
}

void RecentFilesController::setRecentFilesList(const RecentFilesList& list, bool saveAndNotify)
{
    if (list == m_list) {
        return;
    }
    m_list = list;
    if (saveAndNotify) {
        saveRecentFilesList();
        m_changed.send();
    }
}
