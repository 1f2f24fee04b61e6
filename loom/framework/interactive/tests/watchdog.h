#pragma once

#include <memory>

#include "qmlprovider.h"

namespace interactivetest {
// Fails the test and closes every dialog and window when a wait runs longer than it may, so that a
// wait that never returns shows up as a failure instead of a hang.
class Watchdog
{
public:
    explicit Watchdog(QmlProvider* provider = nullptr, int ms = 10000);
    ~Watchdog();

private:
    std::shared_ptr<bool> m_armed = std::make_shared<bool>(true);
};
} // namespace interactivetest
