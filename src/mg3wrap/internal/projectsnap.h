#pragma once

#include <cstdint>

#include "ClientData.h"

class MarigoldProject;

namespace mg::mg3 {
// A project's snapping: on or off, the grid (the project scene's snap type code, 0 Bar to 17 CDDA
// frames) and triplets; saved as the project attributes "snap_enabled", "snap_type" and
// "snap_triplets". Setters only store. Main thread.
class ProjectSnap final : public ClientData::Base
{
public:
    static constexpr uint32_t LAST_SNAP_TYPE = 17;

    static ProjectSnap& Get(MarigoldProject& project);
    static const ProjectSnap& Get(const MarigoldProject& project);

    bool snapEnabled() const { return m_snapEnabled; }
    void setSnapEnabled(bool enabled) { m_snapEnabled = enabled; }
    uint32_t snapType() const { return m_snapType; }
    void setSnapType(uint32_t type) { m_snapType = type; }
    bool snapTriplets() const { return m_snapTriplets; }
    void setSnapTriplets(bool triplets) { m_snapTriplets = triplets; }

private:
    bool m_snapEnabled = false;
    uint32_t m_snapType = 0;
    bool m_snapTriplets = false;
};
} // namespace mg::mg3
