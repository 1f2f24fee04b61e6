#include "ProjectRate.h"

#include "MarigoldProject.h"
#include "ProjectRateSettings.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <cmath>

namespace {
const MarigoldProject::AttachedObjects::RegisteredFactory key { [](MarigoldProject& project) {
    return std::make_shared<ProjectRate>(project);
} };

// Written with the writer's shortest exact form, which reads back to the same double.
XMLMethodRegistry<MarigoldProject>::AttributeWriterEntry writer { [](const MarigoldProject& project,
                                                                      XMLWriter& xmlFile) {
    xmlFile.WriteAttr(wxT("rate"), ProjectRate::Get(project).GetRate());
} };

XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<ProjectRate> readers {
    [](MarigoldProject& project) -> ProjectRate& { return ProjectRate::Get(project); },
    {
        { "rate",
            [](ProjectRate& rate, const XMLAttributeValueView& value) {
                // An infinite or undefined rate counts as unreadable: no duration could follow from it
                double newRate = 0;
                if (value.GetDouble(newRate) && std::isfinite(newRate))
                    rate.SetRate(newRate);
            } },
    }
};
} // namespace

ProjectRate& ProjectRate::Get(MarigoldProject& project)
{
    return project.Get<ProjectRate>(key);
}

const ProjectRate& ProjectRate::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

ProjectRate::ProjectRate(MarigoldProject&)
{
    auto& setting = SamplingRateSettings::DefaultProjectSampleRate;
    int intRate = 0;
    if (!setting.Read(&intRate)) {
        // Later projects keep this rate even when the devices change.
        intRate = setting.GetDefault();
        setting.Write(intRate);
        if (const auto store = CurrentSettingsStore())
            store->Flush();
    }
    mRate = intRate;
}

void ProjectRate::SetRate(double rate)
{
    // NaN compares unequal to everything, itself included: it always counts as a change.
    if (rate != mRate || std::isnan(rate)) {
        mRate = rate;
        Publish(rate);
    }
}
