#include "uuid.h"

#include <mutex>
#include <random>

std::string loom::generateUuid()
{
    static std::mutex mutex;
    static std::mt19937 generator = [] {
        std::random_device device("default");
        return std::mt19937(device());
    }();
    static const char digits[] = "0123456789abcdef";

    std::uniform_int_distribution<int> distribution(0, 15);
    std::string uuid;
    uuid.reserve(36);
    const std::lock_guard lock(mutex);
    for (int byte = 1; byte <= 16; ++byte) {
        uuid += digits[distribution(generator)];
        uuid += digits[distribution(generator)];
        if (byte == 4 || byte == 6 || byte == 8 || byte == 10) {
            uuid += '-';
        }
    }
    return uuid;
}
