#include "InconsistencyException.h"

#ifndef MG_SUPPORT_FORUM_URL
#define MG_SUPPORT_FORUM_URL "https://forum.marigold-audio.org"
#endif

InconsistencyException::InconsistencyException(const char* function, const char* file, unsigned line)
    : MessageBoxException { ExceptionKind::Internal, TranslatableString("exceptions", "Internal Error") }
    , mFunction { function }
    , mFile { file }
    , mLine { line }
{ }

TranslatableString InconsistencyException::MessageText() const
{
    wxString path = mFile ? wxString(mFile, wxConvLibc) : wxString();
    const wxString marker = wxT("/src/");
    if (const auto found = path.Find(marker); found != wxNOT_FOUND)
        path = path.Mid(found + marker.length());

    auto message
        = TranslatableString("exceptions", "Internal error at %1 line %2.").AddWxStringArg(path).AddUIntArg(mLine);
    auto report = TranslatableString("exceptions", "Please inform the Marigold team at ")
                      .Join(TranslatableString::Verbatim(QStringLiteral(MG_SUPPORT_FORUM_URL ".")));
    return TranslatableString::JoinedWith(message, report, QStringLiteral("\n"));
}
