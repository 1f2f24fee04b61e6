#include <gtest/gtest.h>

#include "brio/logger/log.h"

TEST(Logger_Smoke, Builds)
{
    LOGI() << "hello " << 42;
    SUCCEED();
}
