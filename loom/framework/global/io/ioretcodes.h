#pragma once

#include "framework/global/types/ret.h"

namespace loom::io {
enum class IoErrorCode {
    Ok = 0,
    Error = 400,
    NotFound = 401,
    AlreadyExists = 402,
    RemoveFailed = 403,
    DirNotEmpty = 404,
    ClearFailed = 405,
    ReadFailed = 406,
    WriteFailed = 407,
    MakePathFailed = 408,
    CopyFailed = 409,
    MoveFailed = 410,
};

// The result for an I/O code, with its translated text for the codes 401 to 410.
Ret makeIoRet(IoErrorCode code);
Ret makeIoRet(int code);
} // namespace loom::io
