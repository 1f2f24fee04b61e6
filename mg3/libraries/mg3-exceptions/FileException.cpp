#include "FileException.h"

#include "FileNames.h"

FileException::FileException(
    Cause cause, const wxFileName& fileName, const TranslatableString& caption, const wxFileName& renameTarget)
    : MessageBoxException { ExceptionKind::Internal, caption }
    , mCause { cause }
    , mFileName { fileName }
    , mRenameTarget { renameTarget }
{ }

TranslatableString FileException::WriteFailureMessage(const wxFileName& fileName)
{
    return TranslatableString(
        "files", "Marigold failed to write to a file.\nPerhaps %1 is not writable or the disk is full.")
        .AddWxStringArg(StandardDirs::ShortenedPath(fileName));
}

TranslatableString FileException::MessageText() const
{
    TranslatableString format;
    switch (mCause) {
    case Cause::Open:
        format = TranslatableString("files", "Marigold failed to open a file in %1.");
        break;
    case Cause::Read:
        format = TranslatableString("files", "Marigold failed to read from a file in %1.");
        break;
    case Cause::Write:
        return WriteFailureMessage(mFileName);
    case Cause::Rename:
        format = TranslatableString("files", "Marigold successfully wrote a file in %1 but failed to rename it as %2.");
        break;
    default:
        return {};
    }
    // Both arguments go along even where the text uses one: a translation may use either.
    return format.AddWxStringArg(StandardDirs::ShortenedPath(mFileName)).AddWxStringArg(mRenameTarget.GetFullName());
}

wxString FileException::HelpPage() const
{
    switch (mCause) {
    case Cause::Open:
    case Cause::Read:
        return wxT("Error:_Opening_or_reading_file");
    case Cause::Write:
    case Cause::Rename:
        return wxT("Error:_Disk_full_or_not_writable");
    default:
        return {};
    }
}
