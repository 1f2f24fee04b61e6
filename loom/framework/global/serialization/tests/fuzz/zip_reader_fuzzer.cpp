// Any bytes as a ZIP archive: list it, read every entry by its listed name and by some raw names.

#include <cstddef>
#include <cstdint>

#include "framework/global/io/buffer.h"
#include "framework/global/serialization/internal/zipcontainer.h"
#include "framework/global/serialization/zipreader.h"

#include "quietlog.h"

using namespace loom;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return silenceLogger();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteArray archive(data, size);
    const size_t originalSize = archive.size();
    {
        io::Buffer device(&archive);
        ZipReader reader(&device);
        for (const ZipReader::EntryInfo& info : reader.entries()) {
            const ByteArray bytes = reader.entryBytes(info.path.toStdString());
            if (bytes.size() > ZipContainer::maxInflatedSize(size)) {
                __builtin_trap();
            }
        }
        reader.entryBytes("");
        reader.entryBytes("../a");
        reader.failed();
    }
    // Reading never writes: the archive keeps its size whatever its offsets say.
    if (archive.size() != originalSize) {
        __builtin_trap();
    }
    return 0;
}
