#include "fontstypes.h"

#include <algorithm>

using namespace loom::draw;

bool FaceKey::operator<(const FaceKey& o) const
{
    if (type != o.type) {
        return type < o.type;
    }
    if (dataKey.bold != o.dataKey.bold) {
        return dataKey.bold < o.dataKey.bold;
    }
    if (dataKey.italic != o.dataKey.italic) {
        return dataKey.italic < o.dataKey.italic;
    }
    const String& a = dataKey.family;
    const String& b = o.dataKey.family;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a.at(i).unicode() != b.at(i).unicode()) {
            return a.at(i).unicode() < b.at(i).unicode();
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return pixelSize < o.pixelSize;
}
