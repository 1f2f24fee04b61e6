#include "MarigoldLogger.h"

#include <wx/ffile.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>

MarigoldLogger::MarigoldLogger(wxLog* previous)
    : mPrevious { previous }
{ }

MarigoldLogger* MarigoldLogger::Instance()
{
    static std::once_flag created;
    std::call_once(created, [] {
        auto sink = new MarigoldLogger(nullptr);
        // The target replaced here belongs to whoever installed it; records keep flowing to it.
        sink->mPrevious = wxLog::SetActiveTarget(sink);
    });
    return dynamic_cast<MarigoldLogger*>(wxLog::GetActiveTarget());
}

MarigoldLogger::Listener MarigoldLogger::SetFlushListener(const Listener& listener)
{
    std::lock_guard lock { mMutex };
    auto previous = std::move(mListener);
    mListener = listener;
    return previous;
}

void MarigoldLogger::Flush()
{
    std::lock_guard lock { mMutex };
    if (mUpdated && mListener && mListener())
        mUpdated = false;
}

void MarigoldLogger::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
    wxLog::DoLogRecord(level, message, info);
    // Forwarded under the sink's lock: the previous target may not expect calls from several
    // threads at once.
    std::lock_guard lock { mMutex };
    if (const auto previous = mPrevious.load(); previous && previous != this)
        previous->LogRecord(level, message, info);
}

void MarigoldLogger::DoLogText(const wxString& text)
{
    const bool otherThread = !wxThread::IsMain();
    if (otherThread)
        wxMutexGuiEnter();
    {
        std::lock_guard lock { mMutex };
        if (mBuffer.empty()) {
            wxString stamp;
            TimeStamp(&stamp);
            mBuffer += stamp + wxT("Marigold ") + wxT(MG_VERSION_STRING) + wxT("\n");
        }
        mBuffer += text + wxT("\n");
        mUpdated = true;
        Flush();
    }
    if (otherThread)
        wxMutexGuiLeave();
}

bool MarigoldLogger::SaveBuffer(const wxString& fileName) const
{
    wxFFile file(fileName, wxT("w"));
    if (!file.IsOpened())
        return false;
    std::lock_guard lock { mMutex };
    file.Write(mBuffer, wxConvAuto());
    file.Close();
    return true;
}

bool MarigoldLogger::ClearBuffer()
{
    std::lock_guard lock { mMutex };
    mBuffer.clear();
    DoLogText(wxT("Log Cleared."));
    return true;
}

wxString MarigoldLogger::RecentLines(int count) const
{
    std::lock_guard lock { mMutex };
    if (count == 0)
        return mBuffer;
    if (count < 0)
        return {};
    const wxArrayString pieces = wxStringTokenize(mBuffer, wxT("\r\n"), wxTOKEN_RET_DELIMS);
    wxString result;
    const size_t first = pieces.size() > static_cast<size_t>(count) ? pieces.size() - count : 0;
    for (size_t i = first; i < pieces.size(); ++i)
        result += pieces[i];
    return result;
}
