#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/wfstream.h>

//! One file opened for binary reading or writing, exposing the wx stream for the transfers
class BinaryFileStream final
{
public:
    enum Mode {
        Input = 0,
        Output = 1,
    };

    BinaryFileStream(const wxFileName& name, Mode mode);
    ~BinaryFileStream();

    BinaryFileStream(const BinaryFileStream&) = delete;
    BinaryFileStream& operator=(const BinaryFileStream&) = delete;

    bool IsOpen() const { return mOpen; }

    //! Requires an open Input object; the caller reads LastRead() and GetLastError() on the result
    wxInputStream& Read(void* buffer, size_t size);
    //! Requires an open Output object; the caller checks GetLastError() on the result
    wxOutputStream& Write(const void* buffer, size_t size);

    //! Flushes and closes the file; true when the written data reached it
    bool Close();

private:
    Mode mMode;
    std::unique_ptr<wxFFileInputStream> mInputStream;
    std::unique_ptr<wxFFileOutputStream> mOutputStream;
    bool mOpen { false };
};
