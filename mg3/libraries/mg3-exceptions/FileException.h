#pragma once

#include <wx/filename.h>

#include "MarigoldException.h"

//! A file could not be opened, read, written or renamed
class FileException final : public MessageBoxException
{
public:
    enum class Cause : int {
        Open = 0,
        Read = 1,
        Write = 2,
        Rename = 3,
    };

    explicit FileException(Cause cause, const wxFileName& fileName,
        const TranslatableString& caption = TranslatableString("files", "File Error"),
        const wxFileName& renameTarget = {});

    TranslatableString MessageText() const override;
    wxString HelpPage() const override;

    //! How a failed write is worded everywhere
    static TranslatableString WriteFailureMessage(const wxFileName& fileName);

    Cause GetCause() const { return mCause; }
    const wxFileName& FileName() const { return mFileName; }
    const wxFileName& RenameTarget() const { return mRenameTarget; }

private:
    Cause mCause;
    wxFileName mFileName;
    wxFileName mRenameTarget;
};
