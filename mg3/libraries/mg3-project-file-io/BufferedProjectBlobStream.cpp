#include "BufferedProjectBlobStream.h"

#include "BasicSettings.h"
#include "Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>

BufferedProjectBlobStream::BufferedProjectBlobStream(sqlite3* db, const char* schema, const char* table, int64_t rowId)
    : BufferedStreamReader { BufferSize }
    , mDB { db }
    , mSchema { schema }
    , mTable { table }
    , mRowId { rowId }
{ }

BufferedProjectBlobStream::~BufferedProjectBlobStream()
{
    CloseBlob();
}

bool BufferedProjectBlobStream::HasMoreData() const
{
    return mBlob != nullptr || mNextColumn < 2;
}

void BufferedProjectBlobStream::CloseBlob()
{
    if (mBlob)
        sqlite3_blob_close(mBlob);
    mBlob = nullptr;
}

void BufferedProjectBlobStream::Fail()
{
    CloseBlob();
    mNextColumn = 2;
    mReadFailed = true;
}

bool BufferedProjectBlobStream::RowExists()
{
    // The names come from this program, quoted as identifiers all the same
    char* sql = sqlite3_mprintf("SELECT 1 FROM \"%w\".\"%w\" WHERE ROWID = %lld;", mSchema.c_str(), mTable.c_str(),
        static_cast<long long>(mRowId));
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(mDB, sql, -1, &stmt, nullptr);
    sqlite3_free(sql);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // When even this cannot be asked, the row counts as there: better a failed load than a lost one
    return rc != SQLITE_DONE;
}

bool BufferedProjectBlobStream::OpenNext()
{
    const int column = mNextColumn++;
    CloseBlob();
    if (column >= 2)
        return false;
    const char* name = column == 0 ? "dict" : "doc";
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(mDB, mSchema.c_str(), mTable.c_str(), name, mRowId, 0, &blob) != SQLITE_OK) {
        if (blob)
            sqlite3_blob_close(blob);
        // A missing dict leaves the doc alone; a doc that exists but cannot be read is lost data
        if (column == 1 && RowExists())
            Fail();
        return false;
    }
    mBlob = blob;
    mBlobSize = sqlite3_blob_bytes(blob);
    mOffset = 0;
    return true;
}

size_t BufferedProjectBlobStream::ReadData(void* buffer, size_t maxBytes)
{
    if (!buffer)
        return 0;
    // Delivers at least one byte while anything is left, moving from dict to doc as needed
    while (true) {
        if (!mBlob || mOffset >= mBlobSize) {
            if (mNextColumn >= 2) {
                CloseBlob();
                return 0;
            }
            OpenNext();
            if (mReadFailed)
                return 0;
            continue;
        }
        const int count = static_cast<int>(std::min<size_t>({ maxBytes, INT_MAX, size_t(mBlobSize - mOffset) }));
        if (sqlite3_blob_read(mBlob, buffer, count, mOffset) != SQLITE_OK) {
            Fail();
            return 0;
        }
        mOffset += count;
        return static_cast<size_t>(count);
    }
}

namespace ActiveProjects {

namespace {
const wxString Group = "/ActiveProjects";
}

wxString KeyOf(const wxString& path)
{
    auto* settings = CurrentSettingsStore();
    if (!settings)
        return {};
    auto scope = settings->EnterGroup(Group);
    for (const auto& key : settings->GetChildKeys()) {
        wxString value;
        settings->Read(key, &value);
        if (value == path)
            return key;
    }
    return {};
}

void Register(const wxString& path)
{
    auto* settings = CurrentSettingsStore();
    if (!settings || !KeyOf(path).empty())
        return;
    for (int n = 1;; ++n) {
        const wxString key = wxString::Format("%s/%d", Group, n);
        if (!settings->Exists(key)) {
            settings->Write(key, path);
            settings->Flush();
            return;
        }
    }
}

void Unregister(const wxString& path)
{
    auto* settings = CurrentSettingsStore();
    const auto key = KeyOf(path);
    if (!settings || key.empty())
        return;
    if (settings->RemoveIfPresent(Group + "/" + key))
        settings->Flush();
}

} // namespace ActiveProjects
