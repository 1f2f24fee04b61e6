#pragma once

#include "brio/logger/logger.h"

// The readers log every damaged input; thousands of lines a second would only slow the fuzzer down.
inline int silenceLogger()
{
    brio::logger::loggerInstance()->setLevel(brio::logger::Off);
    brio::logger::loggerInstance()->clearDests();
    return 0;
}
