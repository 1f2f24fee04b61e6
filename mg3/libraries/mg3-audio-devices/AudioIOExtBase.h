#pragma once

#include <wx/string.h>

//! One named diagnostic document: the file it is saved as, its text and its title
struct AudioIODiagnostics
{
    wxString filename;
    wxString text;
    wxString description;
};

//! An extension of the audio I/O that runs a stream of its own beside the device stream
class AudioIOExtBase
{
public:
    virtual ~AudioIOExtBase();

    //! Whether the extension's own stream is running; asked by the stream-active test
    virtual bool IsOtherStreamActive() const = 0;
    //! The extension's contribution to the device report
    virtual AudioIODiagnostics Dump() const = 0;
};
