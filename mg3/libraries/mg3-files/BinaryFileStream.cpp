#include "BinaryFileStream.h"

#include <cstdio>
#include <cwchar>

namespace {
// Stands in for a stream of the missing direction: every transfer fails and reports an error.
class FailedInputStream final : public wxInputStream
{
protected:
    size_t OnSysRead(void*, size_t) override
    {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
};

class FailedOutputStream final : public wxOutputStream
{
protected:
    size_t OnSysWrite(const void*, size_t) override
    {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
};
} // namespace

BinaryFileStream::BinaryFileStream(const wxFileName& name, Mode mode)
    : mMode { mode }
{
    const wxString path = name.GetFullPath(wxPATH_NATIVE);
    if (mMode == Output) {
        mOutputStream = std::make_unique<wxFFileOutputStream>(path, "wb");
        mOpen = mOutputStream->IsOk();
    } else {
        mInputStream = std::make_unique<wxFFileInputStream>(path, "rb");
        mOpen = mInputStream->IsOk();
    }
    if (!mOpen) {
        const char* what = mMode == Output ? "output" : "input";
        // A stream that already carries narrow output refuses wide writes, so match its orientation.
        if (std::fwide(stdout, 0) > 0)
            std::wprintf(L"Couldn't get %s stream: %ls\n", what, path.wc_str());
        else
            std::printf("Couldn't get %s stream: %s\n", what, path.utf8_str().data());
        std::fflush(stdout);
    }
}

BinaryFileStream::~BinaryFileStream()
{
    Close();
}

wxInputStream& BinaryFileStream::Read(void* buffer, size_t size)
{
    if (!mInputStream) {
        static thread_local FailedInputStream failed;
        failed.Reset();
        return failed.Read(buffer, size);
    }
    return mInputStream->Read(buffer, size);
}

wxOutputStream& BinaryFileStream::Write(const void* buffer, size_t size)
{
    if (!mOutputStream) {
        static thread_local FailedOutputStream failed;
        failed.Reset();
        return failed.Write(buffer, size);
    }
    return mOutputStream->Write(buffer, size);
}

bool BinaryFileStream::Close()
{
    bool result = true;
    if (mOutputStream) {
        wxFFile* file = mOutputStream->GetFile();
        result = file && file->IsOpened() && file->Flush() && mOutputStream->Close();
        mOutputStream.reset();
    }
    mInputStream.reset();
    mOpen = false;
    return result;
}
