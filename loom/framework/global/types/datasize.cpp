#include "datasize.h"

#include "framework/global/types/translation.h"

using namespace loom;

String loom::formatDataSize(uint64_t bytes)
{
    constexpr uint64_t kilo = 1024;
    constexpr uint64_t mega = kilo * 1024;
    constexpr uint64_t giga = mega * 1024;

    if (bytes < kilo) {
        return translate("global", "%Ln byte(s)", nullptr, static_cast<int>(bytes));
    }
    if (bytes < mega) {
        return translate("global", "%1 KB", "kilobyte").arg(String::number(static_cast<double>(bytes) / kilo, 0));
    }
    if (bytes < giga) {
        return translate("global", "%1 MB", "megabyte").arg(String::number(static_cast<double>(bytes) / mega, 1));
    }
    return translate("global", "%1 GB", "gigabyte").arg(String::number(static_cast<double>(bytes) / giga, 2));
}
