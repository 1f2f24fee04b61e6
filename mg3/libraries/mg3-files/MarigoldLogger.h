#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <wx/event.h>
#include <wx/log.h>

//! The engine's log sink: keeps every wx log record in one text in memory
/*!
 Made the active wx log target on first use. Records still reach the target that was active
 before (the host's forwarder), which the sink neither owns nor destroys.
 */
class MarigoldLogger final : public wxEvtHandler, public wxLog
{
public:
    using Listener = std::function<bool()>;

    //! The sink, or null while another target is active
    static MarigoldLogger* Instance();

    //! Called after new text arrived; answering true confirms it. Returns the previous listener.
    Listener SetFlushListener(const Listener& listener);

    bool SaveBuffer(const wxString& fileName) const;
    bool ClearBuffer();
    //! The last count lines as stored, line ends included; everything for 0, nothing for a negative count
    wxString RecentLines(int count) const;

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
    void DoLogText(const wxString& text) override;

private:
    explicit MarigoldLogger(wxLog* previous);

    Listener mListener;
    wxString mBuffer;
    bool mUpdated { false };
    // Not owned: the target that was active when the sink took over.
    std::atomic<wxLog*> mPrevious;
    // The host's GUI mutex is a no-op without a GUI library, so appends from several threads
    // need a lock of their own. Recursive: the flush listener may read the text back.
    mutable std::recursive_mutex mMutex;
};
