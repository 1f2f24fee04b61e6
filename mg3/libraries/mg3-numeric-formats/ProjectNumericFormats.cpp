#include "ProjectNumericFormats.h"

#include "FormatterContext.h"
#include "MarigoldProject.h"
#include "Prefs.h"

namespace {
const MarigoldProject::AttachedObjects::RegisteredFactory key { [](MarigoldProject& project) {
    return std::make_shared<ProjectNumericFormats>(project);
} };

wxString ReadPreference(const wxString& key, const wxString& defaultValue)
{
    const auto settings = CurrentSettingsStore();
    return settings ? settings->ReadWithDefault(key, defaultValue) : defaultValue;
}
} // namespace

ProjectNumericFormats& ProjectNumericFormats::Get(MarigoldProject& project)
{
    return project.Get<ProjectNumericFormats>(key);
}

const ProjectNumericFormats& ProjectNumericFormats::Get(const MarigoldProject& project)
{
    // Getting may make the attachment; that is not a change of the project's content
    return Get(const_cast<MarigoldProject&>(project));
}

ProjectNumericFormats::ProjectNumericFormats(const MarigoldProject& project)
    : mProject { project } // Stored as read: a name is looked up only where it is used
    , mSelectionFormat { ReadPreference(wxT("/SelectionFormat"), wxString {}) }
    , mFrequencySelectionFormatName { ReadPreference(wxT("/FrequencySelectionFormatName"), wxString {}) }
    , mBandwidthSelectionFormatName { ReadPreference(wxT("/BandwidthSelectionFormatName"), wxString {}) }
    , mAudioTimeFormat { ReadPreference(wxT("/AudioTimeFormat"), wxT("hh:mm:ss")) }
{ }

ProjectNumericFormats::~ProjectNumericFormats() = default;

void ProjectNumericFormats::Change(
    NumericFormatID& field, const NumericFormatID& value, ProjectNumericFormatsEvent::Type type)
{
    if (field == value)
        return;
    ProjectNumericFormatsEvent event { type, field, value };
    field = value;
    Publish(event);
}

void ProjectNumericFormats::SetSelectionFormat(const NumericFormatID& format)
{
    Change(mSelectionFormat, format, ProjectNumericFormatsEvent::SelectionFormatChanged);
}

void ProjectNumericFormats::SetAudioTimeFormat(const NumericFormatID& format)
{
    Change(mAudioTimeFormat, format, ProjectNumericFormatsEvent::AudioTimeFormatChanged);
}

void ProjectNumericFormats::SetFrequencySelectionFormatName(const NumericFormatID& format)
{
    Change(mFrequencySelectionFormatName, format, ProjectNumericFormatsEvent::FrequencyFormatChanged);
}

void ProjectNumericFormats::SetBandwidthSelectionFormatName(const NumericFormatID& format)
{
    Change(mBandwidthSelectionFormatName, format, ProjectNumericFormatsEvent::BandwidthFormatChanged);
}

NumericFormatSymbol ProjectNumericFormats::LookupFormat(
    const NumericConverterType& type, const NumericFormatID& id) const
{
    return NumericConverterFormats::LookupFormat(FormatterContext::ForProject(mProject), type, id);
}
