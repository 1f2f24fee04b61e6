#include "ViewInfo.h"

#include "MarigoldProject.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <cmath>
#include <typeindex>

namespace {

constexpr int ViewDigits = 10;

const MarigoldProject::AttachedObjects::RegisteredFactory key { [](MarigoldProject&) {
    return std::make_shared<ViewInfo>(0.0, DefaultZoom);
} };

BoolSetting AutoScrollSetting { L"/GUI/AutoScroll", true };

XMLMethodRegistry<MarigoldProject>::AttributeWriterEntry writer { [](const MarigoldProject& project,
                                                                      XMLWriter& xmlFile) {
    ViewInfo::Get(project).WriteAttributes(xmlFile);
} };

XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<NotifyingSelectedRegion> selectionReaders {
    [](MarigoldProject& project) -> NotifyingSelectedRegion& { return ViewInfo::Get(project).selectedRegion; },
    [] {
        XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<NotifyingSelectedRegion>::Pairs pairs;
        for (auto& [name, mutator] : NotifyingSelectedRegion::Mutators("sel0", "sel1"))
            pairs.emplace_back(name, mutator);
        return pairs;
    }()
};

UndoStateExtensionRegistry::Entry restorerEntry { typeid(SelectedRegionRestorer), [](MarigoldProject& project) {
    return std::make_shared<SelectedRegionRestorer>(ViewInfo::Get(project).selectedRegion.Region());
} };

//! Only finite values: an infinite edge or zoom leaves no usable view
bool ReadFinite(const XMLAttributeValueView& value, double& number)
{
    double read = 0;
    if (!value.GetDouble(read) || !std::isfinite(read))
        return false;
    number = read;
    return true;
}

} // namespace

struct ViewInfoFileRegistration
{
    ViewInfoFileRegistration()
    {
        static XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<ViewInfo> readers {
            [](MarigoldProject& project) -> ViewInfo& { return ViewInfo::Get(project); },
            {
                { "vpos", [](ViewInfo& view, const XMLAttributeValueView& value) { value.GetInt(view.vpos); } },
                { "h", [](ViewInfo& view, const XMLAttributeValueView& value) { ReadFinite(value, view.h); } },
                // As read, without the zoom limits
                { "zoom",
                    [](ViewInfo& view, const XMLAttributeValueView& value) {
                        double zoom = 0;
                        if (ReadFinite(value, zoom))
                            view.SetZoomAsRead(zoom);
                    } },
            }
        };
    }
};

namespace {
ViewInfoFileRegistration viewInfoFileRegistration;
}

ViewInfo& ViewInfo::Get(MarigoldProject& project)
{
    return project.Get<ViewInfo>(key);
}

const ViewInfo& ViewInfo::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

int ViewInfo::ScrollPrefsId()
{
    return 10000;
}

ViewInfo::ViewInfo(double start, double pixelsPerSecond)
    : ZoomInfo(start, pixelsPerSecond)
{
    UpdatePreferences();
}

ViewInfo::~ViewInfo() = default;

void ViewInfo::WriteAttributes(XMLWriter& xmlFile) const
{
    selectedRegion.Region().WriteAttributes(xmlFile, "sel0", "sel1");
    xmlFile.WriteAttr(wxT("vpos"), vpos);
    xmlFile.WriteAttr(wxT("h"), h, ViewDigits);
    xmlFile.WriteAttr(wxT("zoom"), zoom, ViewDigits);
}

void ViewInfo::UpdatePreferences()
{
    UpdateSelectedPreferences(ScrollPrefsId());
}

void ViewInfo::UpdateSelectedPreferences(int id)
{
    if (id == ScrollPrefsId())
        autoScroll = AutoScrollSetting.Read();
}

void SelectedRegionRestorer::RestoreInto(MarigoldProject& project)
{
    ViewInfo::Get(project).selectedRegion = mRegion;
}
