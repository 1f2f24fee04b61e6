#include "ioretcodes.h"

#include "framework/global/types/translation.h"

using namespace loom;

Ret loom::io::makeIoRet(IoErrorCode code)
{
    return makeIoRet(static_cast<int>(code));
}

Ret loom::io::makeIoRet(int code)
{
    const char* text = nullptr;
    switch (static_cast<IoErrorCode>(code)) {
    case IoErrorCode::Ok:
        return Ret(0);
    case IoErrorCode::NotFound:
        text = "The file does not exist";
        break;
    case IoErrorCode::AlreadyExists:
        text = "The file already exists";
        break;
    case IoErrorCode::RemoveFailed:
        text = "The file could not be removed";
        break;
    case IoErrorCode::DirNotEmpty:
        text = "The directory is not empty";
        break;
    case IoErrorCode::ClearFailed:
        text = "The directory could not be cleared";
        break;
    case IoErrorCode::ReadFailed:
        text = "An error occurred when reading from the file";
        break;
    case IoErrorCode::WriteFailed:
        text = "An error occurred when writing to the file";
        break;
    case IoErrorCode::MakePathFailed:
        text = "An error occurred when making a path";
        break;
    case IoErrorCode::CopyFailed:
        text = "An error occurred when copying the file";
        break;
    case IoErrorCode::MoveFailed:
        text = "An error occurred when moving the file";
        break;
    case IoErrorCode::Error:
        break;
    }

    if (!text) {
        return Ret(code);
    }
    return Ret(code, translateToStdString("system", text));
}
