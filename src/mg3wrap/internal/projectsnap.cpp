#include "mg3wrap/internal/projectsnap.h"

#include "MarigoldProject.h"
#include "XMLAttributeValueView.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

using namespace mg::mg3;

namespace {
const AttachedProjectObjects::RegisteredFactory snapKey { [](MarigoldProject&) {
    return std::make_shared<ProjectSnap>();
} };

const XMLMethodRegistry<MarigoldProject>::AttributeWriterEntry snapWriter {
    [](const MarigoldProject& project, XMLWriter& writer) {
        const ProjectSnap& snap = ProjectSnap::Get(project);
        writer.WriteAttr("snap_enabled", snap.snapEnabled());
        writer.WriteAttr("snap_type", static_cast<long long>(snap.snapType()));
        writer.WriteAttr("snap_triplets", snap.snapTriplets());
    }
};

const XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<ProjectSnap> snapReaders {
    [](MarigoldProject& project) -> ProjectSnap& { return ProjectSnap::Get(project); },
    {
        { "snap_enabled",
            [](ProjectSnap& snap, const XMLAttributeValueView& value) {
                bool enabled = snap.snapEnabled();
                value.GetBool(enabled);
                snap.setSnapEnabled(enabled);
            } },
        { "snap_type",
            [](ProjectSnap& snap, const XMLAttributeValueView& value) {
                // A code no snapping choice has is ignored like a malformed one.
                int type = 0;
                if (value.GetInt(type) && type >= 0 && static_cast<uint32_t>(type) <= ProjectSnap::LAST_SNAP_TYPE) {
                    snap.setSnapType(static_cast<uint32_t>(type));
                }
            } },
        { "snap_triplets",
            [](ProjectSnap& snap, const XMLAttributeValueView& value) {
                bool triplets = snap.snapTriplets();
                value.GetBool(triplets);
                snap.setSnapTriplets(triplets);
            } },
    }
};
} // namespace

ProjectSnap& ProjectSnap::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<ProjectSnap>(snapKey);
}

const ProjectSnap& ProjectSnap::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}
