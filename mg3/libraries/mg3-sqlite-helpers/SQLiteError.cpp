#include "SQLiteError.h"

#include "MarigoldException.h"

namespace marigold::sqlite {

TranslatableString Error::GetErrorString() const
{
    static const char* const texts[] = { "No error", "Generic error", "Internal logic error in SQLite",
        "Access permission denied", "Callback routine requested an abort", "The database file is locked",
        "A table in the database is locked", "A malloc() failed", "Attempt to write a read-only database",
        "Operation terminated", "I/O error occurred", "The database disk image is malformed", "File not found",
        "Insertion failed because the drive is full", "Unable to open the database file",
        "Database lock protocol error", "Unknown error", "The database schema changed",
        "String or BLOB exceeds size limit", "Abort due to constraint violation", "Data type mismatch",
        "Library used incorrectly", "The large file support is disabled", "Authorization denied", "Not used",
        "2nd parameter to sqlite3_bind out of range", "File opened that is not a database file " };
    const bool known = mCode >= 0 && mCode < static_cast<int>(std::size(texts));
    return TranslatableString { "sqlite-helpers", known ? texts[mCode] : "Unknown error" };
}

void Error::Raise() const
{
    throw SimpleMessageBoxException { ExceptionKind::Internal,
        TranslatableString::Verbatim(QString { "(%1) %2" }.arg(mCode).arg(GetErrorString().translation())),
        TranslatableString { "sqlite-helpers", "SQLite3 error" } };
}

} // namespace marigold::sqlite
