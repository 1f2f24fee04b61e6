#include "ProjectTimeSignature.h"

#include "MarigoldProject.h"
#include "ProjectRateSettings.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <cmath>

namespace {
const MarigoldProject::AttachedObjects::RegisteredFactory key { [](MarigoldProject&) {
    return std::make_shared<ProjectTimeSignature>();
} };

XMLMethodRegistry<MarigoldProject>::AttributeWriterEntry writer { [](const MarigoldProject& project,
                                                                      XMLWriter& xmlFile) {
    const auto& signature = ProjectTimeSignature::Get(project);
    xmlFile.WriteAttr(wxT("time_signature_tempo"), signature.GetTempo());
    xmlFile.WriteAttr(wxT("time_signature_upper"), signature.GetUpperTimeSignature());
    xmlFile.WriteAttr(wxT("time_signature_lower"), signature.GetLowerTimeSignature());
} };

// A value that does not parse falls back to the preference, not to the current state.
XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<ProjectTimeSignature> readers {
    [](MarigoldProject& project) -> ProjectTimeSignature& { return ProjectTimeSignature::Get(project); },
    {
        { "time_signature_tempo",
            [](ProjectTimeSignature& signature, const XMLAttributeValueView& value) {
                double tempo = 0;
                if (!value.GetDouble(tempo) || !std::isfinite(tempo))
                    tempo = TempoSetting.Read();
                signature.SetTempo(tempo);
            } },
        { "time_signature_upper",
            [](ProjectTimeSignature& signature, const XMLAttributeValueView& value) {
                int upper = UpperTimeSigSetting.Read();
                value.GetInt(upper);
                signature.SetUpperTimeSignature(upper);
            } },
        { "time_signature_lower",
            [](ProjectTimeSignature& signature, const XMLAttributeValueView& value) {
                int lower = LowerTimeSigSetting.Read();
                value.GetInt(lower);
                signature.SetLowerTimeSignature(lower);
            } },
    }
};

void FlushPreferences()
{
    if (const auto store = CurrentSettingsStore())
        store->Flush();
}
} // namespace

ProjectTimeSignature& ProjectTimeSignature::Get(MarigoldProject& project)
{
    return project.Get<ProjectTimeSignature>(key);
}

const ProjectTimeSignature& ProjectTimeSignature::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

ProjectTimeSignature::ProjectTimeSignature()
    : mTempo(TempoSetting.Read())
    , mUpperTimeSignature(UpperTimeSigSetting.Read())
    , mLowerTimeSignature(LowerTimeSigSetting.Read())
{ }

void ProjectTimeSignature::SetTempo(double tempo)
{
    if (mTempo == tempo)
        return;
    mTempo = tempo;
    TempoSetting.Write(tempo);
    FlushPreferences();
    PublishSignatureChange();
}

void ProjectTimeSignature::SetUpperTimeSignature(int upper)
{
    if (mUpperTimeSignature == upper)
        return;
    mUpperTimeSignature = upper;
    UpperTimeSigSetting.Write(upper);
    FlushPreferences();
    PublishSignatureChange();
}

void ProjectTimeSignature::SetLowerTimeSignature(int lower)
{
    if (mLowerTimeSignature == lower)
        return;
    mLowerTimeSignature = lower;
    LowerTimeSigSetting.Write(lower);
    FlushPreferences();
    PublishSignatureChange();
}

double ProjectTimeSignature::GetQuarterDuration() const
{
    return 60.0 / mTempo;
}

double ProjectTimeSignature::GetBeatDuration() const
{
    return GetQuarterDuration() * 4.0 / mLowerTimeSignature;
}

double ProjectTimeSignature::GetBarDuration() const
{
    return GetBeatDuration() * mUpperTimeSignature;
}

void ProjectTimeSignature::PublishSignatureChange()
{
    Publish({ mTempo, mUpperTimeSignature, mLowerTimeSignature });
}
