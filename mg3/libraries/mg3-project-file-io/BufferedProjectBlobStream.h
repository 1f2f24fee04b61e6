#pragma once

#include "BufferedStreamReader.h"

#include <cstdint>
#include <string>

#include <wx/string.h>

struct sqlite3;
struct sqlite3_blob;

/*! The dict and then the doc blob of one document row, as one stream, read in place through
 SQLite's incremental blob functions. A row that does not exist is an empty stream. A doc blob
 that exists but cannot be opened or read sets ReadFailed: the document is lost, not empty. */
class BufferedProjectBlobStream final : public BufferedStreamReader
{
public:
    static constexpr size_t BufferSize = 32768;

    BufferedProjectBlobStream(sqlite3* db, const char* schema, const char* table, int64_t rowId);
    ~BufferedProjectBlobStream();

    bool ReadFailed() const { return mReadFailed; }

protected:
    bool HasMoreData() const override;
    size_t ReadData(void* buffer, size_t maxBytes) override;

private:
    bool OpenNext();
    void CloseBlob();
    void Fail();
    bool RowExists();

    sqlite3* mDB;
    std::string mSchema;
    std::string mTable;
    int64_t mRowId;
    int mNextColumn { 0 };
    sqlite3_blob* mBlob { nullptr };
    int mBlobSize { 0 };
    int mOffset { 0 };
    bool mReadFailed { false };
};

//! The project files open at the moment, kept in the settings under "/ActiveProjects"
namespace ActiveProjects {
//! The key of the entry holding exactly this path, or empty
wxString KeyOf(const wxString& path);
void Register(const wxString& path);
void Unregister(const wxString& path);
} // namespace ActiveProjects
